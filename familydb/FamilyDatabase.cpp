/*
 * Keeps the single engine connection of the process: a handle, a set of progress bits, and a
 * shared cursor with its open result for each table. Opening goes through four engine steps in
 * order, setting a bit after each, and turns to the tables only once the last has succeeded;
 * otherwise the steps already taken are undone. Closing destroys the handle holder, and without a
 * holder GetDatabaseHandle and ReopenFamilyTable return false until the next open.
 */
#include "FamilyDatabase.h"

#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <array>
#include <memory>

namespace {

// The process-wide connection state.
struct Connection {
    std::unique_ptr<hDBIDb> holder; // exists from the first open to the next close
    uint16_t flags = 0;
    std::array<hDBICur, kFamilyTableCount> cursors {};
    std::array<DBIResult, kFamilyTableCount> openResults {};
    std::string directory;
};

Connection &State()
{
    // Built on the first call and shared by every function here, so no other static object has to
    // be initialised before it.
    static Connection connection;
    return connection;
}

constexpr uint16_t kAllFlags = EngineStarted | DatabaseOpen | DirectorySet | PrivateDirSet;

void OpenTables(Connection &state)
{
    // A table that fails to open leaves a null cursor and its result in its slot, and the loop
    // goes on to the next one.
    for (int i = 0; i < kFamilyTableCount; ++i) {
        const auto table = static_cast<FamilyTable>(i);
        state.cursors[i] = OpenFamilyTable(TableFileName(table), &state.openResults[i]);
        if (state.cursors[i] == nullptr)
            ReportError(sid::ErrorOpeningFile, TableDescription(table).c_str());
    }
}

} // namespace

bool OpenFamilyDatabase(const std::string &databaseFolder)
{
    Connection &state = State();
    if (!state.holder) {
        state.holder = std::make_unique<hDBIDb>(nullptr);
        state.flags = 0;
    }
    // A failed attempt puts the flags back to 0, so a bit set here means an earlier open went all
    // the way. The folder passed in is then ignored; after a failure the same holder is used for a
    // new try.
    if ((state.flags & kAllFlags) != 0)
        return true;

    state.directory = databaseFolder;

    bool opened = false;
    if (bde::DbiInitFn(DBI_INTERFACE_VERSION, nullptr) == DBIERR_NONE) {
        state.flags |= EngineStarted;
        if (bde::DbiOpenDatabase(
                "", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, state.holder.get())
            != DBIERR_NONE) {
            ReportError(sid::ErrorOpeningDatabase);
        } else {
            state.flags |= DatabaseOpen;
            if (bde::DbiSetDirectory(*state.holder, state.directory.c_str()) != DBIERR_NONE) {
                ReportError(sid::UnableToOpenDirectory, state.directory.c_str());
            } else {
                state.flags |= DirectorySet;
                const std::string privateDir = LoadString(sid::EnginePrivateDir);
                if (bde::DbiSetPrivateDir(privateDir.c_str()) == DBIERR_NONE) {
                    state.flags |= PrivateDirSet;
                    opened = true;
                }
            }
        }
    }
    if (opened) {
        OpenTables(state);
        return true;
    }

    // Undone in reverse order and only as far as the bits show: when the directory step fails the
    // flags are 1 + 2 = 3 and both calls run, when the database step fails they are 1 and only the
    // engine is shut down.
    if ((state.flags & DatabaseOpen) != 0)
        bde::DbiCloseDatabase(state.holder.get());
    if ((state.flags & EngineStarted) != 0)
        bde::DbiExit();
    state.flags = 0;
    // The engine may not have nulled the handle of a database it failed to open.
    *state.holder = nullptr;
    return false;
}

bool CloseFamilyDatabase()
{
    Connection &state = State();
    if (!state.holder)
        return true;
    bde::DbiCloseDatabase(state.holder.get());
    state.holder.reset();
    // The engine closed the shared cursors with the database: forget them, so that no reader
    // created later clones a handle that no longer exists.
    state.cursors.fill(nullptr);
    state.openResults.fill(DBIERR_NONE);
    return bde::DbiExit() == DBIERR_NONE;
}

bool GetDatabaseHandle(hDBIDb &handle)
{
    const Connection &state = State();
    if (!state.holder)
        return false;
    handle = *state.holder;
    return true;
}

hDBICur OpenFamilyTable(const std::string &fileName, DBIResult *result)
{
    DBIResult ignored = DBIERR_NONE;
    DBIResult &answer = result != nullptr ? *result : ignored;
    hDBIDb db = nullptr;
    // The second test catches a failed open, which keeps its holder but with a null handle in it.
    if (!GetDatabaseHandle(db) || db == nullptr) {
        ReportError(sid::ErrorOpeningDatabase);
        answer = DBIERR_INVALIDHNDL;
        return nullptr;
    }
    hDBICur cursor = nullptr;
    answer = bde::DbiOpenTable(db, fileName.c_str(), nullptr, nullptr, nullptr, 0, dbiREADWRITE,
        dbiOPENSHARED, xltFIELD, 0, nullptr, &cursor);
    if (answer != DBIERR_NONE)
        return nullptr;
    return cursor;
}

DBIResult TableOpenResult(FamilyTable table)
{
    const int i = static_cast<int>(table);
    if (i < 0 || i >= kFamilyTableCount)
        return DBIERR_INVALIDPARAM;
    // DBIERR_NONE also stands here after a close, so only a cursor that is not null shows that the
    // table is open.
    return State().openResults[i];
}

bool ReopenFamilyTable(FamilyTable table)
{
    const int i = static_cast<int>(table);
    Connection &state = State();
    if (i < 0 || i >= kFamilyTableCount || !state.holder)
        return false;
    if (state.cursors[i] != nullptr)
        bde::DbiCloseCursor(&state.cursors[i]);
    // Cursor and result are both overwritten, so a failed reopening leaves null and the new error,
    // not the closed handle.
    state.cursors[i] = OpenFamilyTable(TableFileName(table), &state.openResults[i]);
    return state.cursors[i] != nullptr;
}

hDBICur SharedTableCursor(FamilyTable table)
{
    const int i = static_cast<int>(table);
    if (i < 0 || i >= kFamilyTableCount)
        return nullptr;
    return State().cursors[i];
}

uint16_t ConnectionFlags() { return State().flags; }

const std::string &DatabaseDirectory() { return State().directory; }
