#include "ReminderWindowRun.h"

#include "app/CZizoridevApp.h"
#include "ui/CZizoridevDlg.h"

#include <QMessageBox>
#include <QString>

namespace {

void ShowMessageBox(const std::string &caption, const std::string &text)
{
    // No owner window and a single OK button, as for every message the user must acknowledge.
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

void RunReminderWindow(ReminderSession &session)
{
    CZizoridevDlg window(session);
    window.DoModal();
}

} // namespace

void UseReminderWindow(CZizoridevApp &app)
{
    app.SetMessageSink(ShowMessageBox);
    app.SetWindowRunner(RunReminderWindow);
}
