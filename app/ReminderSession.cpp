/*
 * Supplies date patterns and linked names to the wording code through callbacks bound to this
 * session, so a WordingSources must not be used after the session is gone. The three name methods
 * share m_keptNames, which the first of them to be called fills; m_closed turns them away from it
 * once CloseDatabase has run.
 */
#include "ReminderSession.h"

#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "platform/ProgramFolder.h"
#include "qtcore/SystemDatePatterns.h"
#include "utl/ProgramHelpFile.h"
#include "zizoridev/wording/LinkedNames.h"

// m_helpPath is computed from the member, not the parameter, which has been moved from by then;
// this relies on m_programFolder being declared first in the class.
ReminderSession::ReminderSession(
    SettingsFile &settings, SuppressionList &suppressions, const TableDate &today, std::string programFolder)
    : m_settings(settings)
    , m_suppressions(suppressions)
    , m_today(today)
    , m_programFolder(std::move(programFolder))
    , m_helpPath(HelpFileIn(m_programFolder))
    , m_patterns(DatePatterns::Deferred([this] {
        // Writes m_patternsFailure, a member constructed after m_patterns, so this must not run
        // before the constructor has finished.
        std::string why;
        // The module beside the executable, as for every other text of the process.
        const std::optional<LocaleDatePatterns> system = SystemDatePatterns(ExecutableFolder(), why);
        if (!system) {
            m_patternsFailure = why;
            WriteLogLine(why);
            return DatePatterns {};
        }
        return DatePatterns { system->longPattern, system->shortPattern };
    }))
{
}

WordingSources ReminderSession::Sources()
{
    WordingSources sources;
    sources.patterns = m_patterns;
    sources.linkedNames = [this](int32_t eventId) { return LinkedNames(eventId); };
    sources.appendLinkedNames
        = [this](std::string &out, int32_t eventId) { AppendLinkedNames(out, eventId); };
    sources.prepareLinkedNames
        = [this](const std::vector<int32_t> &eventIds) { PrepareLinkedNames(eventIds); };
    return sources;
}

std::string ReminderSession::LinkedNames(int32_t eventId)
{
    // The :: picks the free function; without it the method would call itself without end.
    if (m_closed)
        return ::LinkedNames(eventId);
    // An empty function means that the readers are not open yet.
    if (!m_keptNames.NamesOf)
        m_keptNames = KeptReadersLinkedNames();
    return m_keptNames.NamesOf(eventId);
}

void ReminderSession::AppendLinkedNames(std::string &out, int32_t eventId)
{
    if (m_closed) {
        out += ::LinkedNames(eventId);
        return;
    }
    if (!m_keptNames.AppendNamesOf)
        m_keptNames = KeptReadersLinkedNames();
    m_keptNames.AppendNamesOf(out, eventId);
}

void ReminderSession::PrepareLinkedNames(const std::vector<int32_t> &eventIds)
{
    // After the close, names come one by one from readers of their own.
    if (m_closed)
        return;
    if (!m_keptNames.Prepare)
        m_keptNames = KeptReadersLinkedNames();
    m_keptNames.Prepare(eventIds);
}

void ReminderSession::CloseDatabase()
{
    if (m_closed)
        return;
    m_keptNames = {};
    // Set before the close, so that a later request for names cannot open kept readers again.
    m_closed = true;
    CloseFamilyDatabase();
}

void ReminderSession::WriteLogLine(const std::string &line) const { ProcessErrorLog().WriteLine(line); }
