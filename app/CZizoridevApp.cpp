#include "CZizoridevApp.h"

#include "app/CalendarExport.h"
#include "app/EngineLibraryPath.h"
#include "app/ListingPrinter.h"
#include "app/ReminderSession.h"
#include "app/settings/DatabaseFolder.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/StoredSuppressions.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "platform/FileContents.h"
#include "platform/RegistryStore.h"
#include "platform/TrustedFile.h"
#include "qtcore/QtCoreModule.h"
#include "res/NameTables.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "utl/ProgramHelpFile.h"
#include "zizoridev/list/DaySpan.h"
#include "zizoridev/list/TodaysList.h"

#include <cstdlib>
#include <dlfcn.h>
#include <iostream>

namespace {

void WriteToStandardError(const std::string &, const std::string &text) { std::cerr << text << '\n'; }

} // namespace

CZizoridevApp::CZizoridevApp(std::string programFolder)
    : m_programFolder(std::move(programFolder))
    , m_messageSink(WriteToStandardError)
{
}

CZizoridevApp::~CZizoridevApp() = default;

void CZizoridevApp::SetListing(const ListOptions &options, std::ostream &out)
{
    m_listing = true;
    m_listOptions = options;
    m_listOut = &out;
    // --date is just another clock.
    if (options.date)
        m_clock = Clock::Fixed(*options.date);
}

bool CZizoridevApp::InitInstance()
{
    // Paths beside the executable. They are held whole: a cut path would name another file.
    m_settingsPath = m_programFolder + LoadString(sid::SettingsFileName);
    m_helpPath = HelpFileIn(m_programFolder);

    NameTables &names = ProcessNameTables();
    LoadNameTables(names);
    m_settings = std::make_unique<SettingsFile>(m_settingsPath, names.keys);
    // The listing only looks: it must not change the settings shared with the family-tree program.
    m_settings->SetReadOnly(m_listing);

    m_engineFound = LoadEngineLibrary();
    if (!m_engineFound)
        return false;

    const TableDate today = m_clock.Today();

    m_databaseFolder = DatabaseFolder(*m_settings, m_programFolder);
    OpenFamilyDatabase(m_databaseFolder);
    LoadSuppressions(*m_settings, m_suppressions, today);
    {
        ReminderSession session(*m_settings, m_suppressions, today, m_programFolder);
        m_windowResult = RunReminders(session);
        session.CloseDatabase();
    }
    if (m_listing || !m_windowResult.store)
        m_suppressions.Clear();
    else
        SaveSuppressions(*m_settings, m_suppressions);
    return false;
}

bool CZizoridevApp::LoadEngineLibrary()
{
    SetEngineModule(nullptr);
    const std::string libraryName = LoadString(sid::EngineLibraryName);
    // Code is loaded only from files that no other user could have put there: the store that
    // names the engine's folder, and the engine itself. Refused, the user is told why.
    const auto refuse = [this](const std::string &reason) {
        const std::string detail = ": " + reason;
        ReportError(sid::EngineLibraryMissing, detail.c_str());
        m_messageSink(LoadString(sid::MessageCaption), LoadString(sid::EngineLibraryMissing) + detail);
        return false;
    };
    const std::string storePath = RegistryStore::StorePath(m_programFolder, std::getenv("VALMOR_REGISTRY"));
    if (const std::string reason = UntrustedFileReason(storePath); !reason.empty())
        return refuse("the registry store is not used: " + reason);
    const RegistryStore registry = RegistryStore::Load(storePath);
    const std::string folders = EngineFolderList(
        registry, LoadString(sid::EngineRegistryKey), LoadString(sid::EngineRegistryValue));

    const std::optional<std::string> path = FindEngineLibrary(folders, libraryName);
    if (!path) {
        m_messageSink(LoadString(sid::MessageCaption), LoadString(sid::EngineLibraryMissing));
        return false;
    }
    if (const std::string reason = UntrustedFileReason(*path); !reason.empty())
        return refuse(reason);
    void *module = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // The loader's own reason (a missing dependency, an undefined symbol ...) is the only
        // clue the user has: it goes to the log, and a listing, which has no reminders to show
        // without the engine, reports it on standard error and fails.
        const char *reason = dlerror();
        const std::string detail = std::string(": ") + (reason != nullptr ? reason : path->c_str());
        ReportError(sid::EngineLibraryMissing, detail.c_str());
        if (m_listing) {
            m_messageSink(LoadString(sid::MessageCaption), LoadString(sid::EngineLibraryMissing) + detail);
            return false;
        }
    }
    // In the window, a library that exists but does not load leaves the engine absent without a
    // message: every engine call then fails and no reminders are found.
    SetEngineModule(module);
    return true;
}

CZizoridevApp::WindowResult CZizoridevApp::RunReminders(ReminderSession &session)
{
    if (m_listing) {
        PrintListing(session);
        return {};
    }
    // The reminders window; with nothing due it ends during its set-up without being shown.
    return m_windowRunner ? m_windowRunner(session) : WindowResult {};
}

void CZizoridevApp::PrintListing(ReminderSession &session)
{
    PrintListingRows(session);
    // Dates worded without the locale's patterns are in the wrong order: the caller is told.
    if (!session.DatePatternsFailure().empty()) {
        m_listingFailed = true;
        std::cerr << "zizoridev: " << session.DatePatternsFailure() << '\n';
    }
}

void CZizoridevApp::PrintListingRows(ReminderSession &session)
{
    WordingSources sources = session.Sources();
    // JSON and the calendar's digest are written by Qt Core, which a plain listing never loads.
    const QtCoreServices *qt = nullptr;
    if (m_listOptions.json || m_listOptions.calendarFile) {
        std::string why;
        qt = LoadQtCoreModule(m_programFolder, why);
        if (qt == nullptr) {
            m_listingFailed = true;
            session.WriteLogLine(why);
            std::cerr << "zizoridev: " << why << '\n';
            return;
        }
    }
    if (m_listOptions.calendarFile) {
        ExportCalendar(session, sources, *qt);
        return;
    }
    // Details, in text or in JSON rows, end with every row's linked names.
    sources.linkedNamesOfEveryRow = m_listOptions.details || m_listOptions.json;
    ListingPrinter printer(m_listOptions, sources, *m_listOut, qt);
    ScanEnd end = ScanEnd::Whole;
    if (m_listOptions.span) {
        end = BuildListsOverSpan(*m_listOptions.span, session.Suppressions(), sources,
            [&](const TableDate &day, const ReminderRowModel &rows) { printer.AddDay(day, rows); });
    } else {
        ReminderRowModel rows;
        end = BuildTodaysList(rows, session.Suppressions(), session.Today(), sources);
        printer.AddDay(session.Today(), rows);
    }
    printer.Finish();
    if (end != ScanEnd::Whole) {
        // An empty listing would read as "nothing due": say that the table could not be read.
        m_listingFailed = true;
        std::cerr << "zizoridev: " << ScanEndText(end) << '\n';
    }
}

void CZizoridevApp::ExportCalendar(
    ReminderSession &session, const WordingSources &sources, const QtCoreServices &qt)
{
    if (const std::optional<std::string> missing = CalendarLibraryMissing()) {
        m_listingFailed = true;
        std::cerr << "zizoridev: no calendar can be made: " << *missing << '\n';
        return;
    }
    const DaySpan span = m_listOptions.span.value_or(DaySpan { session.Today(), session.Today() });
    ScanEnd end = ScanEnd::Whole;
    const std::string calendar
        = CalendarOfSpan(span, session.Suppressions(), sources, m_databaseFolder, qt, &end);
    if (end != ScanEnd::Whole) {
        // A calendar of part of the events would pass for all of them: none is written.
        m_listingFailed = true;
        std::cerr << "zizoridev: " << ScanEndText(end) << '\n';
        return;
    }
    const std::string &file = *m_listOptions.calendarFile;
    if (file == "-") {
        *m_listOut << calendar;
        m_listOut->flush();
        m_listingFailed = !*m_listOut;
        return;
    }
    // Replaced whole, so that a calendar program reading the file never sees half of it.
    if (!ReplaceFileContents(file, calendar)) {
        m_listingFailed = true;
        m_messageSink(LoadString(sid::MessageCaption), "zizoridev: cannot write the calendar " + file);
    }
}
