#pragma once

#include "app/ListOptions.h"
#include "reminder/Clock.h"
#include "reminder/SuppressionList.h"
#include "reminder/TableDate.h"
#include "zizoridev/wording/WordingSources.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class ReminderSession;
struct QtCoreServices;
class SettingsFile;

// The application object. The whole program runs inside InitInstance: it forms the paths beside
// the executable, fills the name tables, loads the database engine, opens the family database,
// loads the stored dismissals, runs the reminders window (or the listing), and shuts everything
// down again. It needs no window system itself: the window is handed in.
class CZizoridevApp {
public:
    // Shows a message that the user must acknowledge (caption, text). The default writes it to
    // standard error; the desktop program shows a message box with a single OK button.
    using MessageSink = std::function<void(const std::string &caption, const std::string &text)>;
    // How a window's run ended: its exit status, and whether the dismissals are stored. A run
    // that could not show what was due fails and stores nothing; a run that handed over to the
    // program's window already on screen stores nothing either, so that one process only writes
    // the settings file.
    struct WindowResult {
        int exitStatus = 0;
        bool store = true;
    };
    // Runs the reminders window over the session of the open family database. Without one, a run
    // that is not a listing shows nothing.
    using WindowRunner = std::function<WindowResult(ReminderSession &)>;

    explicit CZizoridevApp(std::string programFolder);
    ~CZizoridevApp();

    // Runs the terminal listing (or the calendar export) in place of the window, for options.date
    // or the span of options.span; settings stay untouched.
    void SetListing(const ListOptions &options, std::ostream &out);
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    void SetWindowRunner(WindowRunner runner) { m_windowRunner = std::move(runner); }

    // Runs the whole program. Always false: no message loop is to follow.
    bool InitInstance();

    // Whether start-up found the engine library (false: the user was told, nothing was opened).
    // A listing also counts a library that was found but did not load as not found.
    bool EngineFound() const { return m_engineFound; }
    // The window runner's exit status (0 for a listing, or when no window ran).
    int WindowStatus() const { return m_windowResult.exitStatus; }
    // Whether a calendar the listing was to write could not be written (the user was told).
    bool ListingFailed() const { return m_listingFailed; }
    const std::string &SettingsPath() const { return m_settingsPath; }
    const std::string &HelpPath() const { return m_helpPath; }

private:
    bool LoadEngineLibrary();
    WindowResult RunReminders(ReminderSession &session);
    void PrintListing(ReminderSession &session);
    void PrintListingRows(ReminderSession &session);
    void ExportCalendar(ReminderSession &session, const WordingSources &sources, const QtCoreServices &qt);

    std::string m_programFolder;
    std::string m_settingsPath;
    std::string m_helpPath;
    std::unique_ptr<SettingsFile> m_settings;
    SuppressionList m_suppressions;
    MessageSink m_messageSink;
    WindowRunner m_windowRunner;
    Clock m_clock = Clock::Local();
    bool m_engineFound = false;
    WindowResult m_windowResult;
    bool m_listing = false;
    bool m_listingFailed = false;
    std::string m_databaseFolder;
    ListOptions m_listOptions;
    std::ostream *m_listOut = nullptr;
};
