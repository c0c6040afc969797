#pragma once

#include "app/CZizoridevApp.h"
#include "app/ListOptions.h"

#include <future>
#include <memory>
#include <string>

class QApplication;
class ReminderRowModel;
class ReminderSession;

// The desktop run of the program. It asks for a display only when there is something to show:
// today's list is built first, and a day with nothing due ends as always without one. With
// reminders due and no display it says so in one line (standard error and the error log) and
// the run fails, storing nothing. The QApplication is made when first needed (a message box, or
// the window: as soon as rows are known to be due, while their titles are made); an existing one
// (a test's) is used as it is. With --notify a desktop notification
// comes first and the window only when it is asked for; with --interactive a day with nothing
// due says so. The run that shows something owns the program's name on the session bus, and a
// start that finds it taken brings that run's window forward instead.
class ReminderWindowRun {
public:
    // argc and argv are the process's, for the QApplication; they must outlive the run.
    ReminderWindowRun(int &argc, char **argv, WindowOptions options = {});
    ~ReminderWindowRun();
    ReminderWindowRun(const ReminderWindowRun &) = delete;
    ReminderWindowRun &operator=(const ReminderWindowRun &) = delete;

    // Makes `app` the desktop program: messages the user must acknowledge become message boxes
    // with a single OK button (standard error without a display), and its run shows the
    // reminders window.
    void Use(CZizoridevApp &app);

    CZizoridevApp::WindowResult RunWindow(ReminderSession &session);
    void ShowMessage(const std::string &caption, const std::string &text);

private:
    // True when a QApplication exists, made now if need be; else why there is no display.
    bool EnsureApplication(std::string &why);
    void TellNothingDue();

    int &m_argc;
    char **m_argv;
    WindowOptions m_options;
    std::unique_ptr<QApplication> m_application;
    // The font configuration, read beside the application's start (valid once that is made),
    // and what the window's font sizes depend on in it (FontConfigurationKeyText).
    std::shared_future<std::string> m_fontConfiguration;
};
