// Runs until the first paint of a window, then ends the process at once:
//   zz_first_paint window   the program's own desktop run (settings, engine, database, the
//                           reminders window for today), handed to the window module beside this
//                           executable exactly as `zizoridev` hands it over
//   zz_first_paint dialog   a bare QDialog of the window's size
//   zz_first_paint text     the same dialog with one line of text: what any window that draws
//                           text pays on top (the font configuration is read at the first text)
// The time a caller measures for the whole process is then its start to first paint.

#include "app/WindowModule.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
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

// The module makes its own application object; Qt Core, which this executable shares with it,
// calls this as that object is made.
void WatchTheApplication() { QCoreApplication::instance()->installEventFilter(new ExitAfterFirstPaint); }

} // namespace

int main(int argc, char *argv[])
{
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    if (text || (argc > 1 && std::strcmp(argv[1], "dialog") == 0)) {
        QApplication qt(argc, argv);
        ExitAfterFirstPaint filter;
        qt.installEventFilter(&filter);
        QDialog dialog;
        dialog.resize(500, 360);
        if (text)
            new QLabel(QStringLiteral("Today is Monday the 21st of December, 2026"), &dialog);
        dialog.show();
        return qt.exec();
    }
    qAddPreRoutine(WatchTheApplication);
    char *programArguments[] = { argv[0], nullptr };
    const int status = RunWindowModule(ExecutableFolder(), 1, programArguments);
    if (status != 0)
        return status;
    // Nothing was due: no window was painted.
    std::fputs("no window was shown\n", stderr);
    return 3;
}
