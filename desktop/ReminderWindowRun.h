#pragma once

#include <memory>
#include <string>

class CZizoridevApp;
class QApplication;
class ReminderSession;

// The desktop run of the program. It asks for a display only when there is something to show:
// today's list is built first, and a day with nothing due ends as always without one. With
// reminders due and no display it says so in one line (standard error and the error log) and
// the run fails, storing nothing. The QApplication is made when first needed (a message box or
// the window); an existing one (a test's) is used as it is.
class ReminderWindowRun {
public:
    // argc and argv are the process's, for the QApplication; they must outlive the run.
    ReminderWindowRun(int &argc, char **argv);
    ~ReminderWindowRun();
    ReminderWindowRun(const ReminderWindowRun &) = delete;
    ReminderWindowRun &operator=(const ReminderWindowRun &) = delete;

    // Makes `app` the desktop program: messages the user must acknowledge become message boxes
    // with a single OK button (standard error without a display), and its run shows the
    // reminders window.
    void Use(CZizoridevApp &app);

    int RunWindow(ReminderSession &session);
    void ShowMessage(const std::string &caption, const std::string &text);

private:
    // True when a QApplication exists, made now if need be; else why there is no display.
    bool EnsureApplication(std::string &why);

    int &m_argc;
    char **m_argv;
    std::unique_ptr<QApplication> m_application;
};
