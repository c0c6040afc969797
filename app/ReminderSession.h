#pragma once

#include "reminder/TableDate.h"
#include "zizoridev/wording/WordingSources.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SettingsFile;
class SuppressionList;

// One run of the reminders over the open family database: the settings, the dismissals the run
// may change, today, and the program folder with the files beside it. It keeps one set of table
// readers for the names linked to events, opened at the first event that asks and kept from
// event to event, and it is the one place that closes the database, dropping those readers
// first. Made by the application and handed to the window or the listing; it must outlive them.
class ReminderSession {
public:
    // programFolder ends with '/'.
    ReminderSession(SettingsFile &settings, SuppressionList &suppressions, const TableDate &today,
        std::string programFolder);
    ReminderSession(const ReminderSession &) = delete;
    ReminderSession &operator=(const ReminderSession &) = delete;

    SettingsFile &Settings() const noexcept { return m_settings; }
    SuppressionList &Suppressions() const noexcept { return m_suppressions; }
    const TableDate &Today() const noexcept { return m_today; }
    const std::string &ProgramFolder() const noexcept { return m_programFolder; }
    const std::string &HelpPath() const noexcept { return m_helpPath; }

    // The system's date patterns and the linked names through the kept readers. The patterns
    // are read once for the session, at the first date that is worded (through the Qt Core
    // module beside the executable or the user's cache of its answer).
    WordingSources Sources();
    // Why the date patterns could not be read (they are then empty), once they were asked for;
    // empty otherwise. The error log has it too.
    const std::string &DatePatternsFailure() const noexcept { return m_patternsFailure; }
    // The names linked to the event; after CloseDatabase, from readers of their own.
    std::string LinkedNames(int32_t eventId);
    // The same added to the end of `out`, without a copy of its own.
    void AppendLinkedNames(std::string &out, int32_t eventId);
    // Looks the names of these events up in one batch through the kept readers; nothing after
    // CloseDatabase.
    void PrepareLinkedNames(const std::vector<int32_t> &eventIds);

    // Drops the kept readers, then closes the family database (readers left open would outlive
    // its cursors). Only the first call closes anything.
    void CloseDatabase();

    // Writes one line to the run's error log (vkllog.txt): what the window could not do.
    void WriteLogLine(const std::string &line) const;

private:
    SettingsFile &m_settings;
    SuppressionList &m_suppressions;
    TableDate m_today;
    std::string m_programFolder;
    std::string m_helpPath;
    DatePatterns m_patterns;
    std::string m_patternsFailure;
    KeptLinkedNames m_keptNames;
    bool m_closed = false;
};
