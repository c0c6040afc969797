// Runs until the first paint of a window, then ends the process at once:
//   zz_first_paint window [YYYY-MM-DD]
//                           the program's own start-up (settings, engine, database, the reminders
//                           window), as `zizoridev` does, from the folder this executable lies in
//   zz_first_paint dialog   a bare QDialog of the window's size
// The time a caller measures for the whole process is then its start to first paint.

#include "app/CZizoridevApp.h"
#include "app/settings/ProgramFolder.h"
#include "familydb/ErrorLog.h"
#include "utl/ConfigLookup.h"
#include "utl/dialog/WarningBox.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Ends the process right after the first paint of a top-level window has been done.
class ExitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget *>(object)->isWindow()) {
            QTimer::singleShot(0, [] { _exit(0); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "dialog") == 0;
    if (!bare)
        OpenProcessErrorLog();
    QApplication qt(argc, argv);
    ExitAfterFirstPaint filter;
    qt.installEventFilter(&filter);
    if (bare) {
        QDialog dialog;
        dialog.resize(500, 360);
        dialog.show();
        return qt.exec();
    }
    SetConfigWarningSink(UtlShowWarningBox);
    CZizoridevApp app(ExecutableFolder());
    int year = 0;
    int month = 0;
    int day = 0;
    if (argc > 2 && std::sscanf(argv[2], "%d-%d-%d", &year, &month, &day) == 3)
        app.SetClock(Clock::Fixed(TableDate(year, month, day)));
    app.InitInstance();
    // Nothing was due: no window was painted.
    std::fputs("no window was shown\n", stderr);
    return 3;
}
