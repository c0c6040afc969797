/*
 * Carries out the calls of a table-reading interface on databases, cursors and filters, which live
 * in three handle tables. A call turns its handle back into an object, checks its arguments and
 * answers with a DBIResult; until Init has run, database and cursor calls answer
 * DBIERR_NOTINITIALIZED. A cursor shares a TableEntry and an Ordering with others, and a read maps
 * its position to a record number, fetches the bytes through RecordBytes and lets the active
 * filters decide. RecordBytes may hand out the shared m_scratch buffer, so its result has to be
 * used before the next fetch.
 */
#include "Engine.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "CodePage.h"
#include "IndexCatalog.h"
#include "KeyBatch.h"

namespace engine {

namespace {

    constexpr uint8_t kDatabaseKind = 0xDB;
    constexpr uint8_t kCursorKind = 0xC5;
    constexpr uint8_t kFilterKind = 0xF1;
    // Held as uint64_t because LdHandle shifts it left by 56 bits, which a narrower type could not
    // hold.
    constexpr uint64_t kLdKind = 0x1D;

    bool IsEmpty(const char *text) { return !text || !*text; }

    // Copies a text into a fixed, zero-terminated field, cutting it to fit.
    template <std::size_t N> void CopyText(char (&dest)[N], const std::string &text)
    {
        // One byte is kept back for the terminator: a text of 40 bytes going into a char[32] keeps
        // its first 31, and dest[31] becomes zero.
        const std::size_t n = std::min(text.size(), N - 1);
        std::memcpy(dest, text.data(), n);
        dest[n] = 0;
    }

    // A name from a fixed caller field: false when it has no terminator inside the field.
    template <std::size_t N> bool TakeText(const char (&field)[N], std::string &out)
    {
        // The search stops at the end of the field, so a field without a terminator is refused
        // rather than read past. out is left as it was in that case.
        const void *zero = std::memchr(field, 0, N);
        if (!zero)
            return false;
        out.assign(field, static_cast<std::size_t>(static_cast<const char *>(zero) - field));
        return true;
    }

    void FillIndexDesc(const IndexDef &def, const std::vector<FieldInfo> &fields, IDXDesc &desc)
    {
        std::memset(&desc, 0, sizeof desc);
        CopyText(desc.szName, def.name);
        desc.iIndexId = def.id;
        desc.bPrimary = def.primary;
        desc.bUnique = def.unique;
        desc.bDescending = def.descending;
        desc.bMaintained = def.maintained;
        // Derived from the definition alone: an index that is not maintained is reported as out of
        // date without looking at its contents.
        desc.bOutofDate = !def.maintained;
        desc.bCaseInsensitive = def.caseInsensitive;
        desc.iFldsInKey = static_cast<uint16_t>(def.fields.size());
        uint32_t keyLen = 0;
        // Precondition: def.fields is no longer than the descriptor's fixed arrays and holds valid
        // field numbers. The numbers start at 1, so field 3 is fields[2]. The key length is the
        // sum of the stored sizes: fields of 4 and 20 bytes give 24.
        for (std::size_t i = 0; i < def.fields.size(); ++i) {
            desc.aiKeyFld[i] = def.fields[i];
            desc.abDescending[i] = def.descending;
            keyLen += fields[def.fields[i] - 1u].size;
        }
        // Summed in 32 bits and capped, so a very long key reports 65535 instead of wrapping round
        // to a small number.
        desc.iKeyLen = static_cast<uint16_t>(std::min<uint32_t>(keyLen, 0xFFFF));
    }

    // A cursor that has read this many records one after another is walking the table: the rest
    // is read in one go rather than record by record.
    constexpr uint32_t kWalkReads = 16;

} // namespace

Engine::Engine()
    : m_databases(kDatabaseKind)
    , m_cursors(kCursorKind)
    , m_filters(kFilterKind)
{
}

Engine &Engine::Instance()
{
    // Made on the first call; C++ guarantees that this happens once even when threads race for it.
    // The methods take no lock on the engine's state themselves, so they count on calls arriving
    // one at a time.
    static Engine engine;
    return engine;
}

// The handle is a value, not an object: the kind sits in the top byte and the code page in the low
// 16 bits, so 437 (0x1B5) gives 0x1D000000000001B5. Nothing is allocated or has to be released,
// and tables with the same code page share one handle.
uintptr_t Engine::LdHandle(uint16_t codePage) { return (kLdKind << 56) | codePage; }

const CodePage *Engine::FindLd(uintptr_t handle)
{
    const uint64_t value = handle;
    // The mask covers bits 16 to 55, which LdHandle leaves at zero, so a value with something
    // there was not made by it. The lookup then uses Find and not ForNumber, so a made-up number
    // does not build a page. m_initialized is not asked, which keeps the handle usable after Exit.
    if ((value >> 56) != kLdKind || (value & 0x00FFFFFFFFFF0000u) != 0)
        return nullptr;
    return CodePage::Find(static_cast<uint16_t>(value & 0xFFFF));
}

// ---- Engine and databases ----------------------------------------------------------------------

DBIResult Engine::Init(uint16_t version, const void *environment)
{
    if (version != DBI_INTERFACE_VERSION)
        return DBIERR_INVALIDVERSION;
    if (environment)
        return DBIERR_INVALIDPARAM;
    m_initialized = true; // a second call finds the engine ready and keeps what is open
    return DBIERR_NONE;
}

DBIResult Engine::Exit()
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    // Saving comes first, while the list still holds the entries. After that the objects go from
    // the dependent to the depended on: filters, the cursors that list them, databases, and last
    // the tables the cursors shared.
    for (const std::shared_ptr<TableEntry> &table : m_tables)
        table->SaveOrderings();
    m_filters.Clear();
    m_cursors.Clear();
    m_databases.Clear();
    m_tables.clear();
    m_privateDir.clear();
    m_initialized = false;
    return DBIERR_NONE;
}

DBIResult Engine::OpenDatabase(const char *name, const char *type, uintptr_t &out)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    // The unnamed standard database is the one kind there is, so a name is answered as unknown;
    // null and an empty string both count as no name.
    if (!IsEmpty(name))
        return DBIERR_UNKNOWNDB;
    if (!IsEmpty(type) && strcasecmp(type, "STANDARD") != 0)
        return DBIERR_UNSUPPORTED;
    // The new Database has an empty directory, so table names are resolved against the process's
    // current directory until SetDirectory is called.
    const uintptr_t handle = m_databases.Add(std::make_unique<Database>());
    if (!handle)
        return DBIERR_NOMEMORY;
    out = handle;
    return DBIERR_NONE;
}

DBIResult Engine::CloseDatabase(uintptr_t handle)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    if (!m_databases.Find(handle))
        return DBIERR_INVALIDHNDL;
    // The cursors of this database go first, together with their filters; otherwise they would go
    // on naming a database handle that no longer exists.
    for (const uintptr_t cursor : m_cursors.Select([&](const Cursor &c) { return c.database == handle; }))
        CloseCursorNow(cursor);
    m_databases.Remove(handle);
    // The table entries themselves stay in m_tables, so a later OpenTable of an unchanged file can
    // share them. The loop covers the whole list, not just tables opened through this database.
    for (const std::shared_ptr<TableEntry> &table : m_tables)
        table->SaveOrderings();
    return DBIERR_NONE;
}

DBIResult Engine::SetDirectory(uintptr_t database, const char *directory)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    Database *db = m_databases.Find(database);
    if (!db)
        return DBIERR_INVALIDHNDL;
    if (!directory)
        return DBIERR_INVALIDPARAM;
    struct stat st;
    // Both rights are asked for: read to list the folder and execute to reach files in it. Cursors
    // already open are not affected by a new directory, because their tables were resolved when
    // they were opened.
    if (stat(directory, &st) != 0 || !S_ISDIR(st.st_mode) || access(directory, R_OK | X_OK) != 0)
        return DBIERR_DIRNOTFOUND;
    db->directory = directory;
    return DBIERR_NONE;
}

DBIResult Engine::SetPrivateDir(const char *directory)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    if (!directory)
        return DBIERR_INVALIDPARAM;
    // Nothing is created or written there: the engine keeps no temporary tables.
    m_privateDir = directory;
    return DBIERR_NONE;
}

// ---- Tables and cursors -------------------------------------------------------------------------

DBIResult Engine::AcquireTable(
    const Database &database, const std::string &name, std::shared_ptr<TableEntry> &out)
{
    // A relative name is joined to the database's directory, with a slash added if it lacks one:
    // "/data" and "ORDERS.DB" give "/data/ORDERS.DB". A name that begins with '/' is taken as it
    // stands.
    std::string path = name;
    if (!database.directory.empty() && name[0] != '/') {
        path = database.directory;
        if (path.back() != '/')
            path += '/';
        path += name;
    }
    struct stat st;
    // A missing file or a path component that is not a folder means there is no such table. Other
    // failures, such as a folder that may not be searched, are reported as a failed open.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? DBIERR_NOSUCHTABLE : DBIERR_OPENFAILED;
    if (!S_ISREG(st.st_mode))
        return DBIERR_OPENFAILED;
    // The stamp describes the file as it is now. Comparing it with the stamp of the cached entry
    // decides between sharing that entry and loading the file again.
    FileStamp stamp;
    if (!paradox::IdentityOf(path, stamp))
        return DBIERR_OPENFAILED;
    // One entry per path as opened; its catalog is the file beside that path.
    auto it = std::find_if(m_tables.begin(), m_tables.end(),
        [&](const std::shared_ptr<TableEntry> &t) { return t->Path() == path; });
    if (it != m_tables.end() && (*it)->Stamp().SameVersion(stamp)) {
        out = *it;
        return DBIERR_NONE;
    }
    // New, or changed on disk since it was read: read it again. Cursors already open keep the
    // version they were opened on.
    std::shared_ptr<TableEntry> entry;
    const DBIResult result = TableEntry::Load(path, it != m_tables.end() ? it->get() : nullptr, entry);
    if (result != DBIERR_NONE)
        return result;
    // The list changes only after a successful load, so a failed one leaves the earlier entry in
    // place. The new entry takes over the same slot, which keeps one entry per path; the replaced
    // one lives on for as long as a cursor holds it.
    if (it != m_tables.end())
        *it = entry;
    else
        m_tables.push_back(entry);
    out = std::move(entry);
    return DBIERR_NONE;
}

DBIResult Engine::OpenTable(uintptr_t database, const char *name, const char *driver, const char *indexName,
    uint16_t indexId, uintptr_t &out)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    const Database *db = m_databases.Find(database);
    if (!db)
        return DBIERR_INVALIDHNDL;
    if (IsEmpty(name))
        return DBIERR_INVALIDPARAM;
    if (!IsEmpty(driver) && strcasecmp(driver, "PARADOX") != 0)
        return DBIERR_UNSUPPORTED;
    std::shared_ptr<TableEntry> entry;
    if (const DBIResult result = AcquireTable(*db, name, entry); result != DBIERR_NONE)
        return result;

    auto cursor = std::make_unique<Cursor>();
    cursor->database = database;
    cursor->table = entry;
    cursor->name = name;
    // A table with a primary index opens in that order, with indexId 0. Without one the cursor
    // keeps its defaults, -1 and a null ordering, which mean record order.
    if (const IndexDef *primary = entry->Primary()) {
        cursor->indexId = 0;
        cursor->ordering = entry->OrderingFor(*primary);
        if (!cursor->ordering)
            return DBIERR_READERR;
    }
    const uintptr_t handle = m_cursors.Add(std::move(cursor));
    if (!handle)
        return DBIERR_NOMEMORY;
    // SwitchToIndex works on a handle, so the cursor has to be registered before the wanted index
    // can be chosen. If the switch fails the cursor is closed again and out stays untouched, so
    // the caller is not left with a half-opened handle.
    if (!IsEmpty(indexName) || indexId != 0) {
        if (const DBIResult result = SwitchToIndex(handle, indexName, indexId, false);
            result != DBIERR_NONE) {
            CloseCursorNow(handle);
            return result;
        }
    }
    out = handle;
    return DBIERR_NONE;
}

// The common entry check of the cursor calls: first the engine's state, then the handle. The
// pointer given out belongs to m_cursors and must not be used after that cursor is closed.
DBIResult Engine::FindCursor(uintptr_t handle, Cursor *&out) const
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    out = m_cursors.Find(handle);
    return out ? DBIERR_NONE : DBIERR_INVALIDHNDL;
}

DBIResult Engine::CloneCursor(uintptr_t source, uintptr_t &out)
{
    Cursor *src = nullptr;
    if (const DBIResult result = FindCursor(source, src); result != DBIERR_NONE)
        return result;
    // Same table, order and position; the filters stay with the source.
    auto clone = std::make_unique<Cursor>();
    // The fields are copied one by one to leave out two of them. Filter handles belong to one
    // cursor, and CloseCursorNow removes them with it, so sharing them would let one cursor's
    // closing take away the other's filters. The read count starts again at 0.
    clone->database = src->database;
    clone->table = src->table;
    clone->name = src->name;
    clone->indexId = src->indexId;
    clone->ordering = src->ordering;
    clone->position = src->position;
    const uintptr_t handle = m_cursors.Add(std::move(clone));
    if (!handle)
        return DBIERR_NOMEMORY;
    out = handle;
    return DBIERR_NONE;
}

void Engine::CloseCursorNow(uintptr_t handle)
{
    // Remove hands over ownership, so the cursor lives until the end of this block, long enough to
    // go through its filter list. Its share of the table and the ordering is released after that.
    if (std::unique_ptr<Cursor> cursor = m_cursors.Remove(handle)) {
        for (const uintptr_t filter : cursor->filters)
            m_filters.Remove(filter);
    }
}

DBIResult Engine::CloseCursor(uintptr_t handle)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    CloseCursorNow(handle);
    return DBIERR_NONE;
}

DBIResult Engine::GetCursorProps(uintptr_t handle, CURProps *props)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!props)
        return DBIERR_INVALIDPARAM;
    const TableEntry &entry = *cursor->table;
    std::memset(props, 0, sizeof *props);
    CopyText(props->szName, cursor->name);
    props->iFields = static_cast<uint16_t>(entry.Fields().size());
    props->iRecBufSize = entry.Table().RecordSize();
    props->iIndexes = static_cast<uint16_t>(entry.Indexes().size());
    const IndexDef *primary = entry.Primary();
    // Counts the fields of the primary key, not its bytes; 0 means the table has no primary index.
    props->iKeySize = primary ? static_cast<uint16_t>(primary->fields.size()) : uint16_t { 0 };
    // The number of records in the table; filters on the cursor do not lower it.
    props->iRecords = entry.Table().RecordCount();
    props->iCodePage = entry.Page().Number();
    // Carries the number of the current index. Record order, held as -1, is reported as 0, the
    // same value as the primary index.
    props->iSeqNums = cursor->indexId < 0 ? uint16_t { 0 } : static_cast<uint16_t>(cursor->indexId);
    props->iTblLevel = static_cast<uint16_t>(entry.Table().Version());
    return DBIERR_NONE;
}

DBIResult Engine::GetFieldDescs(uintptr_t handle, FLDDesc *descs)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!descs)
        return DBIERR_INVALIDPARAM;
    const std::vector<FieldInfo> &fields = cursor->table->Fields();
    // The caller's array needs room for one descriptor per field, the number GetCursorProps
    // reports in iFields.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo &f = fields[i];
        FLDDesc d;
        std::memset(&d, 0, sizeof d);
        d.iFldNum = static_cast<uint16_t>(i + 1);
        CopyText(d.szName, f.name);
        d.iFldType = f.logicalType;
        d.iSubType = f.subType;
        d.iUnits1 = f.IsText() ? static_cast<int16_t>(f.size) : int16_t { 0 };
        d.iOffset = f.offset;
        // iLen is the size of the delivered value, which is what a GetField destination must hold.
        // It is kept apart from f.size, the field's size inside the record, which goes into
        // iUnits1 for text.
        d.iLen = f.deliveredLen;
        d.cNativeType = f.letter;
        std::memcpy(&descs[i], &d, sizeof d);
    }
    return DBIERR_NONE;
}

// ---- Indexes --------------------------------------------------------------------------------------

DBIResult Engine::GetIndexForField(uintptr_t handle, uint16_t field, IDXDesc *desc)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    const TableEntry &entry = *cursor->table;
    if (field == 0 || field > entry.Fields().size())
        return DBIERR_INVALIDFIELD;
    const IndexDef *def = entry.FindForField(field);
    if (!def)
        return DBIERR_NOSUCHINDEX;
    // The descriptor is optional: with null the call just tells whether the field has an index.
    if (desc)
        FillIndexDesc(*def, entry.Fields(), *desc);
    return DBIERR_NONE;
}

DBIResult Engine::ResolveTable(
    uintptr_t database, uintptr_t cursorHandle, const char *tableName, std::shared_ptr<TableEntry> &out)
{
    if (!m_initialized)
        return DBIERR_NOTINITIALIZED;
    const Database *db = m_databases.Find(database);
    if (!db)
        return DBIERR_INVALIDHNDL;
    // A cursor handle takes precedence over the table name and has to belong to the given
    // database. It leads to the table version that cursor has open, whereas a name goes through
    // AcquireTable and so gets the file as it is now.
    if (cursorHandle) {
        const Cursor *cursor = m_cursors.Find(cursorHandle);
        if (!cursor || cursor->database != database)
            return DBIERR_INVALIDHNDL;
        out = cursor->table;
        return DBIERR_NONE;
    }
    if (IsEmpty(tableName))
        return DBIERR_INVALIDPARAM;
    return AcquireTable(*db, tableName, out);
}

DBIResult Engine::AddIndex(uintptr_t database, uintptr_t cursor, const char *tableName, IDXDesc *desc)
{
    std::shared_ptr<TableEntry> entry;
    if (const DBIResult result = ResolveTable(database, cursor, tableName, entry); result != DBIERR_NONE)
        return result;
    if (!desc)
        return DBIERR_INVALIDPARAM;
    if (desc->bExpIdx || desc->bSubset)
        return DBIERR_UNSUPPORTED;
    // This bound has to be checked before the key fields are copied below, since iFldsInKey
    // decides how many entries of aiKeyFld are read.
    if (desc->iFldsInKey == 0 || desc->iFldsInKey > DBIMAXKEYFLDS)
        return DBIERR_INVALIDPARAM;
    IndexDef def;
    if (!TakeText(desc->szName, def.name))
        return DBIERR_INVALIDPARAM;
    def.primary = desc->bPrimary;
    def.unique = desc->bUnique;
    def.descending = desc->bDescending;
    def.maintained = desc->bMaintained;
    def.caseInsensitive = desc->bCaseInsensitive;
    def.fields.assign(desc->aiKeyFld, desc->aiKeyFld + desc->iFldsInKey);
    if (const DBIResult result = entry->AddIndex(def); result != DBIERR_NONE)
        return result;
    // The descriptor is an output too: number and name are taken from def after the entry has
    // accepted it. On failure the caller's descriptor is unchanged.
    desc->iIndexId = def.id;
    CopyText(desc->szName, def.name);
    return DBIERR_NONE;
}

DBIResult Engine::RegenIndex(
    uintptr_t database, uintptr_t cursor, const char *tableName, const char *indexName, uint16_t indexId)
{
    std::shared_ptr<TableEntry> entry;
    if (const DBIResult result = ResolveTable(database, cursor, tableName, entry); result != DBIERR_NONE)
        return result;
    const IndexDef *def = IsEmpty(indexName) ? entry->FindById(indexId) : entry->FindByName(indexName);
    if (!def)
        return DBIERR_NOSUCHINDEX;
    // The number is copied out first, because def was obtained from the entry that Regenerate is
    // about to change.
    const uint16_t id = def->id;
    if (const DBIResult result = entry->Regenerate(id); result != DBIERR_NONE)
        return result;
    // Cursors in that order see the rebuilt one from their next switch; the rows are the same
    // table's rows either way.
    return DBIERR_NONE;
}

DBIResult Engine::SwitchToIndex(uintptr_t handle, const char *indexName, uint16_t indexId, bool keepRecord)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    TableEntry &entry = *cursor->table;
    const IndexDef *def = nullptr;
    if (!IsEmpty(indexName)) {
        def = entry.FindByName(indexName);
        if (!def)
            return DBIERR_NOSUCHINDEX;
    } else if (indexId == 0) {
        // Index number 0 without a name asks for the primary index. A table without one is not an
        // error here, unlike an unknown name or number: the cursor goes back to record order.
        def = entry.Primary(); // none: record order
    } else {
        def = entry.FindById(indexId);
        if (!def)
            return DBIERR_NOSUCHINDEX;
    }
    // The record number has to be worked out before the ordering is replaced, since a position
    // means something only in the order it was counted in. Before the first or after the last
    // record there is nothing to keep.
    const bool onRecord = cursor->position >= 0 && cursor->position < cursor->Count();
    const uint32_t record = onRecord ? cursor->RecordAt(static_cast<uint32_t>(cursor->position)) : 0;
    if (def) {
        std::shared_ptr<const Ordering> ordering = entry.OrderingFor(*def);
        if (!ordering)
            return DBIERR_READERR; // the cursor stays in its old order
        cursor->ordering = std::move(ordering);
        cursor->indexId = def->id;
    } else {
        cursor->ordering.reset();
        cursor->indexId = -1;
    }
    // The old position is meaningless in the new order, so the cursor goes before the first record
    // unless the record is found again below.
    cursor->position = -1;
    cursor->reads = 0;
    if (keepRecord && onRecord) {
        const uint32_t n = cursor->Count();
        // A plain scan from position to record, up to Count() steps. If the cursor stood on record
        // 7 and the new order has that record at position 5, the loop ends with position 5. If the
        // record does not turn up, the cursor stays before the first one.
        for (uint32_t p = 0; p < n; ++p) {
            if (cursor->RecordAt(p) == record) {
                cursor->position = p;
                break;
            }
        }
    }
    return DBIERR_NONE;
}

// ---- Reading ---------------------------------------------------------------------------------------

DBIResult Engine::SetToBegin(uintptr_t handle)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    // The read count is left alone, so a cursor that was already walking the table still counts as
    // walking on its next pass.
    cursor->position = -1;
    return DBIERR_NONE;
}

// A record has to satisfy the active filters together; the first one that does not match ends the
// test. Inactive filters and handles that no longer lead to a filter are skipped, so a cursor
// without active filters lets records through.
bool Engine::Passes(const Cursor &cursor, const uint8_t *record) const
{
    for (const uintptr_t handle : cursor.filters) {
        const Filter *filter = m_filters.Find(handle);
        if (filter && filter->active && !filter->expression.Matches(record, cursor.table->Page()))
            return false;
    }
    return true;
}

// Looks for a shortcut for GetNextRecord: the first active filter that is a plain integer equality
// gives a sorted list of the positions that can pass. One such filter is enough, because a record
// must pass the others as well and Passes still checks them. Null means there is no shortcut and
// the positions are tried one after another.
const std::vector<uint32_t> *Engine::FilterCandidates(Cursor &cursor)
{
    for (const uintptr_t handle : cursor.filters) {
        Filter *filter = m_filters.Find(handle);
        const FieldInfo *field = nullptr;
        int64_t value = 0;
        if (!filter || !filter->active || !filter->expression.IntegerEquality(field, value))
            continue;
        // The candidates are positions, so they hold for one ordering. After SwitchToIndex has
        // changed the cursor's order the list is built again; otherwise it is reused from read to
        // read.
        if (!filter->candidatesKnown || filter->candidateOrder != cursor.ordering) {
            std::span<const TableEntry::ValueEntry> records;
            if (!cursor.table->RecordsWithValue(*field, value, records))
                return nullptr; // every record is then looked at, and the first read fails
            filter->candidates.clear();
            for (const TableEntry::ValueEntry &entry : records) {
                const uint32_t r = entry.record;
                // In record order position and record number are the same, so the number is used
                // directly.
                filter->candidates.push_back(cursor.ordering ? cursor.ordering->PositionOfRecord(r) : r);
            }
            // Positions follow the order of the records found, not their own: records 3 and 8 may
            // stand at positions 6 and 2. GetNextRecord searches the list with lower_bound, which
            // needs it ascending, here 2, 6.
            std::sort(filter->candidates.begin(), filter->candidates.end());
            filter->candidateOrder = cursor.ordering;
            filter->candidatesKnown = true;
        }
        return &filter->candidates;
    }
    return nullptr;
}

// Gives a pointer to the record's bytes, either straight into a table held in memory or into
// m_scratch after reading that one record. The scratch buffer is shared by the cursors, so the
// next call may overwrite it. Null comes with DBIERR_READERR in result.
const uint8_t *Engine::RecordBytes(const Cursor &cursor, uint32_t number, DBIResult &result)
{
    const paradox::Table &table = cursor.table->Table();
    result = DBIERR_NONE;
    if (table.IsResident())
        return table.Record(number);
    m_scratch.resize(table.RecordSize());
    if (table.ReadRecord(number, m_scratch.data()) != paradox::Error::None) {
        result = DBIERR_READERR;
        return nullptr;
    }
    return m_scratch.data();
}

DBIResult Engine::GetNextRecord(uintptr_t handle, void *record, RECProps *props)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    const paradox::Table &table = cursor->table->Table();
    // The first 16 reads after a key search or a change of order go record by record; the 17th
    // makes the table load as a whole. SetToKey and SwitchToIndex reset the count.
    if (++cursor->reads > kWalkReads && !table.IsResident()) {
        // A failure leaves the table reading record by record; the read below then says why.
        table.LoadAll();
    }
    const int64_t count = cursor->Count();
    // Reading starts one past the current position: -1 gives 0, the first record. After the end,
    // where position equals count, it gives count + 1, so neither loop below runs and the call
    // answers end of file again.
    const int64_t from = std::max<int64_t>(cursor->position + 1, 0);
    // The position moves here, when a record is really handed over, so a read error on the way
    // leaves it unchanged. Both reported numbers start at 1: position 4 holding record 9 gives
    // iSeqNum 5 and iPhyRecNum 10. With a null record the cursor just advances.
    const auto deliver = [&](int64_t p, uint32_t number, const uint8_t *bytes) -> DBIResult {
        cursor->position = p;
        if (record)
            std::memcpy(record, bytes, table.RecordSize());
        if (props) {
            RECProps rp;
            std::memset(&rp, 0, sizeof rp);
            rp.iSeqNum = static_cast<uint32_t>(p + 1);
            rp.iPhyRecNum = number + 1;
            std::memcpy(props, &rp, sizeof rp);
        }
        return DBIERR_NONE;
    };
    DBIResult readResult = DBIERR_NONE;
    if (const std::vector<uint32_t> *candidates = FilterCandidates(*cursor)) {
        // Only these positions can pass; the filters still decide each of them.
        auto it = std::lower_bound(candidates->begin(), candidates->end(), from,
            [](uint32_t position, int64_t first) { return position < first; });
        // Candidates are compared with count too, and the loop ends at the first one past the end,
        // which is enough because the list is ascending.
        for (; it != candidates->end() && *it < count; ++it) {
            const uint32_t number = cursor->RecordAt(*it);
            const uint8_t *bytes = RecordBytes(*cursor, number, readResult);
            if (!bytes)
                return readResult; // the position stays where it was
            if (Passes(*cursor, bytes))
                return deliver(*it, number, bytes);
        }
    } else {
        for (int64_t p = from; p < count; ++p) {
            const uint32_t number = cursor->RecordAt(static_cast<uint32_t>(p));
            const uint8_t *bytes = RecordBytes(*cursor, number, readResult);
            if (!bytes)
                return readResult;
            if (cursor->filters.empty() || Passes(*cursor, bytes))
                return deliver(p, number, bytes);
        }
    }
    // Nothing was left that passes, so the cursor is put after the last record, where GetRecord
    // answers end of file as well.
    cursor->position = count;
    return DBIERR_EOF;
}

DBIResult Engine::SetToSeqNo(uintptr_t handle, uint32_t seqNo)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (seqNo == 0)
        return DBIERR_INVALIDPARAM;
    const uint32_t count = cursor->Count();
    // Sequence numbers start at 1 and count positions in the current order, whether or not filters
    // let those records through. A number past the end leaves the cursor after the last record; in
    // an empty table that is the case for 1 already.
    if (seqNo > count) {
        cursor->position = count;
        return DBIERR_EOF;
    }
    // The cursor now stands on the record itself: with seqNo 1 the position is 0. GetRecord
    // therefore reads that record, while GetNextRecord would go on to the second.
    cursor->position = seqNo - 1;
    return DBIERR_NONE;
}

DBIResult Engine::GetRecord(uintptr_t handle, void *record, RECProps *props)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (cursor->position < 0)
        return DBIERR_BOF;
    if (cursor->position >= cursor->Count())
        return DBIERR_EOF;
    const paradox::Table &table = cursor->table->Table();
    // Records picked here and there are read one by one, however many: memory follows what is
    // read, not the size of the table (a table small enough is read whole by the table itself
    // once a good part of it has been read).
    const auto position = static_cast<uint32_t>(cursor->position);
    const uint32_t number = cursor->RecordAt(position);
    DBIResult readResult = DBIERR_NONE;
    const uint8_t *bytes = RecordBytes(*cursor, number, readResult);
    if (!bytes)
        return readResult;
    // The cursor does not move on to a record that passes: the one it stands on either passes or
    // is answered as not found.
    if (!cursor->filters.empty() && !Passes(*cursor, bytes))
        return DBIERR_RECNOTFOUND;
    if (record)
        std::memcpy(record, bytes, table.RecordSize());
    if (props) {
        RECProps rp;
        std::memset(&rp, 0, sizeof rp);
        rp.iSeqNum = position + 1;
        rp.iPhyRecNum = number + 1;
        std::memcpy(props, &rp, sizeof rp);
    }
    return DBIERR_NONE;
}

DBIResult Engine::GetRecordsAtSeqNos(uintptr_t handle, uint32_t count, const uint32_t *seqNos, void *records)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (count > 0 && (!seqNos || !records))
        return DBIERR_INVALIDPARAM;
    const uint32_t total = cursor->Count();
    std::vector<uint32_t> numbers(count);
    // The numbers are checked and translated before the file is read, so a zero or a number past
    // the end fails the whole call with the caller's buffer untouched.
    for (uint32_t i = 0; i < count; ++i) {
        if (seqNos[i] == 0)
            return DBIERR_INVALIDPARAM;
        if (seqNos[i] > total)
            return DBIERR_EOF;
        numbers[i] = cursor->RecordAt(seqNos[i] - 1);
    }
    // One pass in file order with one identity check, as for the records of many keys; memory
    // stays within the caller's buffers and a piece of the file.
    const paradox::Table &table = cursor->table->Table();
    auto *bytes = static_cast<uint8_t *>(records);
    // The records land in the order of seqNos, one RecordSize() apart, so the buffer needs count
    // times that size. The cursor's position and read count do not change.
    if (table.ReadRecords(numbers, table.RecordSize(), bytes, table.RecordSize()) != paradox::Error::None)
        return DBIERR_READERR;
    if (!cursor->filters.empty()) {
        // Filters can be tested only once the bytes are there, so on DBIERR_RECNOTFOUND the buffer
        // has already been filled. One record that does not pass fails the whole call. The index
        // is widened before the multiplication so that the offset is not computed in 32 bits.
        for (uint32_t i = 0; i < count; ++i) {
            if (!Passes(*cursor, bytes + std::size_t(i) * table.RecordSize()))
                return DBIERR_RECNOTFOUND;
        }
    }
    return DBIERR_NONE;
}

DBIResult Engine::GetTableVersion(uintptr_t handle, TBLVersion *version)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!version)
        return DBIERR_INVALIDPARAM;
    const paradox::FileIdentity &identity = cursor->table->Table().Identity();
    TBLVersion v;
    // Zeroed first, so that padding and members not set below reach the caller as zero.
    std::memset(&v, 0, sizeof v);
    v.iDevice = identity.device;
    v.iInode = identity.inode;
    v.iSize = identity.size;
    v.iModifiedNs = identity.modifiedNs;
    v.iChangedNs = identity.changedNs;
    v.bSettled = cursor->table->VersionIsSettled() ? 1 : 0;
    std::memcpy(version, &v, sizeof v);
    return DBIERR_NONE;
}

DBIResult Engine::InitRecord(uintptr_t handle, void *record)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!record)
        return DBIERR_INVALIDPARAM;
    // Zero bytes are the blank form of a field, the same that PutField writes for a null source,
    // so the new record starts with its fields blank. The buffer must hold RecordSize() bytes.
    std::memset(record, 0, cursor->table->Table().RecordSize());
    return DBIERR_NONE;
}

DBIResult Engine::PutField(uintptr_t handle, uint16_t field, void *record, const void *source)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    const std::vector<FieldInfo> &fields = cursor->table->Fields();
    if (field == 0 || field > fields.size())
        return DBIERR_INVALIDFIELD;
    if (!record)
        return DBIERR_INVALIDPARAM;
    const FieldInfo &f = fields[field - 1u];
    // The value goes into the caller's record buffer at the field's offset; the table is not
    // written. A buffer filled this way can serve as the key for SetToKey.
    uint8_t *bytes = static_cast<uint8_t *>(record) + f.offset;
    if (!source)
        std::memset(bytes, 0, f.size); // no value: the field becomes blank
    else
        StoreField(f, static_cast<const uint8_t *>(source), bytes);
    return DBIERR_NONE;
}

// Places the cursor just before the record found, so that the next GetNextRecord delivers it. The
// key is a whole record buffer with the key fields filled in. A binary search over the ordering
// finds the place, with the keys taken from whichever source is at hand.
DBIResult Engine::SetToKey(uintptr_t handle, DBISearchCond condition, bool directKey, uint16_t keyFields,
    uint16_t length, const void *key)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!key || (condition != keySEARCHEQ && condition != keySEARCHGT && condition != keySEARCHGEQ))
        return DBIERR_INVALIDPARAM;
    if (directKey)
        return DBIERR_UNSUPPORTED; // keys are built in record buffers with DbiPutField
    if (cursor->indexId < 0 || !cursor->ordering)
        return DBIERR_NOCURRINDEX;
    const TableEntry &entry = *cursor->table;
    const IndexDef *def = entry.FindById(static_cast<uint16_t>(cursor->indexId));
    if (!def)
        return DBIERR_NOCURRINDEX;
    if (keyFields > def->fields.size())
        return DBIERR_INVALIDPARAM;

    const Ordering &ordering = *cursor->ordering;
    const paradox::Table &table = entry.Table();
    // Where the keys are looked at: the table's own key order in its key prefixes, which are
    // always in memory; an order with a key column in that column (the caller's key packed the
    // same way); any other in the records, read for it.
    const bool useColumn = !def->ownPrimary && !ordering.keys.empty() && !table.IsResident();
    // Without a key column the keys are looked at in the records themselves. They are loaded
    // before the search because the comparisons below work on plain pointers and could not report
    // a failed read.
    if (!def->ownPrimary && !useColumn && table.LoadAll() != paradox::Error::None)
        return DBIERR_READERR;
    // The field layout must match the bytes being compared: packed keys have the offsets of
    // keyLayout, records those of the table's fields. Both sides of a comparison therefore use the
    // same layout.
    const KeyComparator cmp(*def, useColumn ? ordering.keyLayout : entry.Fields(), entry.Page(),
        TableSortOrder(table), keyFields, length);
    const auto *keyBytes = static_cast<const uint8_t *>(key);
    std::vector<uint8_t> packedKey;
    if (useColumn) {
        // Rebuilds the caller's key in the form of the key column. A key field of 4 bytes at
        // offset 40 of the record with layout offset 0 has bytes 40 to 43 copied to 0 to 3.
        // keyBytes then points into packedKey, which has to outlive the search.
        packedKey.resize(ordering.keyWidth);
        for (const uint16_t f : def->fields) {
            const FieldInfo &field = entry.Fields()[f - 1u];
            std::memcpy(
                packedKey.data() + ordering.keyLayout[f - 1u].offset, keyBytes + field.offset, field.size);
        }
        keyBytes = packedKey.data();
    }
    // k counts in search order, which is a different numbering from cursor positions: SearchRecord
    // turns it into a record and SearchPosition into a position. The two must not be mixed.
    const auto at = [&](uint32_t k) {
        const uint32_t r = ordering.SearchRecord(k);
        return useColumn ? ordering.KeyOf(r) : table.KeyPrefix(r);
    };
    // A key search is a jump, not a walk, so the count towards loading the whole table starts
    // again.
    cursor->reads = 0;
    // Binary search: the first k whose key is not below (lower) / is above (upper) the key.
    const auto bound = [&](bool upper) {
        // With keys 10, 20, 20, 30 and the key 20, the lower bound is 1 and the upper bound is 3.
        // If no key qualifies the result is ordering.count, which must not be passed to at. The
        // middle is computed from the difference so that lo + hi cannot overflow.
        uint32_t lo = 0;
        uint32_t hi = ordering.count;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            const int c = cmp.Compare(at(mid), keyBytes);
            if (c < 0 || (upper && c == 0))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    if (condition == keySEARCHEQ) {
        const uint32_t first = bound(false);
        // Several records may share the key, so the equal ones are tried in turn until one passes
        // the filters. The loop stops at the first key that differs.
        for (uint32_t k = first; k < ordering.count && cmp.Compare(at(k), keyBytes) == 0; ++k) {
            bool passes = cursor->filters.empty();
            if (!passes) {
                DBIResult readResult = DBIERR_NONE;
                const uint8_t *bytes = RecordBytes(*cursor, ordering.SearchRecord(k), readResult);
                if (!bytes)
                    return readResult;
                passes = Passes(*cursor, bytes);
            }
            if (passes) {
                // One before the match: a match at position 0 gives -1, the place before the first
                // record.
                cursor->position = static_cast<int64_t>(ordering.SearchPosition(k)) - 1;
                return DBIERR_NONE;
            }
        }
        return DBIERR_RECNOTFOUND; // the position stays where it was
    }
    // Greater-than skips equal keys by taking the upper bound; greater-or-equal starts at the
    // first of them. Filters are not asked here, as GetNextRecord applies them when it moves on.
    const uint32_t k = bound(condition == keySEARCHGT);
    cursor->position
        = (k < ordering.count ? static_cast<int64_t>(ordering.SearchPosition(k)) : ordering.count) - 1;
    return DBIERR_NONE;
}

DBIResult Engine::GetRecordsForKeys(uintptr_t handle, uint32_t keyCount, const int32_t *keys, uint16_t fields,
    uint32_t maxRecords, void *records, uint32_t *keyOf, uint32_t &keysDone, uint32_t &delivered)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (keyCount > 0 && !keys)
        return DBIERR_INVALIDPARAM;
    // The batch refers to the caller's arrays without copying them, so they have to stay in place
    // during the call.
    const KeyBatch batch { std::span<const int32_t>(keys, keyCount), fields, maxRecords,
        static_cast<uint8_t *>(records), keyOf };
    // Left empty when the cursor has no filters, which tells ReadKeyBatch that there is nothing to
    // test. Otherwise it refers to the cursor by reference, which holds because it is used within
    // this call.
    std::function<bool(const uint8_t *)> passes;
    if (!cursor->filters.empty())
        passes = [&](const uint8_t *record) { return Passes(*cursor, record); };
    return ReadKeyBatch(*cursor, batch, passes, keysDone, delivered);
}

DBIResult Engine::GetField(uintptr_t handle, uint16_t field, const void *record, void *dest, DBIBool *blank)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    const std::vector<FieldInfo> &fields = cursor->table->Fields();
    if (field == 0 || field > fields.size())
        return DBIERR_INVALIDFIELD;
    if (!record)
        return DBIERR_INVALIDPARAM;
    const FieldInfo &f = fields[field - 1u];
    const uint8_t *bytes = static_cast<const uint8_t *>(record) + f.offset;
    const bool isBlank = paradox::IsBlank(bytes, f.size);
    // blank and dest are each optional, so a caller can ask just whether the field has a value.
    if (blank)
        *blank = isBlank;
    // dest must hold deliveredLen bytes, and a blank field fills that length with zeros. Text is
    // not put through the code page here, unlike in GetFields.
    if (dest) {
        if (isBlank)
            std::memset(dest, 0, f.deliveredLen);
        else
            DeliverField(f, bytes, static_cast<uint8_t *>(dest));
    }
    return DBIERR_NONE;
}

DBIResult Engine::GetFields(uintptr_t handle, const void *record, uint16_t count, FLDValue *values)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    const std::vector<FieldInfo> &fields = cursor->table->Fields();
    // The call covers the first count fields in table order, values[i] belonging to field i + 1.
    // It may stop short of the last field but not go beyond it.
    if (count > fields.size())
        return DBIERR_INVALIDFIELD;
    if (!record || (count > 0 && !values))
        return DBIERR_INVALIDPARAM;
    const CodePage &page = cursor->table->Page();
    for (uint16_t i = 0; i < count; ++i) {
        const FieldInfo &f = fields[i];
        const uint8_t *bytes = static_cast<const uint8_t *>(record) + f.offset;
        const bool isBlank = paradox::IsBlank(bytes, f.size);
        // Set before the destination is looked at, so an entry without pDest still learns whether
        // its field is blank.
        values[i].bBlank = isBlank;
        auto *dest = static_cast<uint8_t *>(values[i].pDest);
        if (!dest)
            continue;
        if (isBlank) {
            std::memset(dest, 0, f.deliveredLen);
            continue;
        }
        DeliverField(f, bytes, dest);
        if (f.logicalType == fldZSTRING && !page.IsAnsi()) {
            // As DbiNativeToAnsi would convert it: the text up to its terminator.
            char *text = reinterpret_cast<char *>(dest);
            // strnlen keeps the conversion inside the delivered length even if no terminator is
            // found there. Converting in place works because one byte becomes one byte; the report
            // of lost characters is not passed on.
            page.ToAnsi(text, text, strnlen(text, f.deliveredLen));
        }
    }
    return DBIERR_NONE;
}

DBIResult Engine::GetLdObj(uintptr_t handle, uintptr_t &out)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    // Made from the code page number alone, so the handle does not depend on this cursor staying
    // open.
    out = LdHandle(cursor->table->Page().Number());
    return DBIERR_NONE;
}

// ---- Filters ---------------------------------------------------------------------------------------

DBIResult Engine::AddFilter(uintptr_t handle, const CANExpr *expression, void *callback, uintptr_t &out)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!expression)
        return DBIERR_INVALIDPARAM;
    if (callback)
        return DBIERR_UNSUPPORTED;
    // The caller's block is as long as its header says; the header itself is read first.
    CANExpr header;
    // Copied out because the caller's block need not be aligned for CANExpr. The block must have
    // at least the size of the header.
    std::memcpy(&header, expression, sizeof header);
    // A header that states less than its own size is raised to that size, since those bytes have
    // already been read. Compile takes this as the limit of the block.
    const std::size_t available = std::max<std::size_t>(header.iTotalSize, sizeof header);
    auto filter = std::make_unique<Filter>();
    // Remembers the owner, so that SetFilterActive and DropFilter can refuse a filter handle given
    // with another cursor.
    filter->cursor = handle;
    if (const DBIResult result = FilterExpression::Compile(reinterpret_cast<const uint8_t *>(expression),
            available, cursor->table->Fields(), filter->expression);
        result != DBIERR_NONE)
        return result;
    const uintptr_t filterHandle = m_filters.Add(std::move(filter));
    if (!filterHandle)
        return DBIERR_NOMEMORY;
    // The filter is owned by m_filters and listed by the cursor; Passes and CloseCursorNow reach
    // it through this list. A filter that fails to compile gets into neither.
    cursor->filters.push_back(filterHandle);
    out = filterHandle;
    return DBIERR_NONE;
}

DBIResult Engine::SetFilterActive(uintptr_t handle, uintptr_t filterHandle, bool active)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    // A zero filter handle means the whole list of this cursor; a cursor without filters succeeds
    // with nothing to do.
    if (!filterHandle) {
        for (const uintptr_t f : cursor->filters)
            if (Filter *filter = m_filters.Find(f))
                filter->active = active;
        return DBIERR_NONE;
    }
    Filter *filter = m_filters.Find(filterHandle);
    if (!filter || filter->cursor != handle)
        return DBIERR_INVALIDHNDL;
    // The cursor's position and the filter's stored candidates stay as they are, so switching a
    // filter back on can reuse the list if the order is still the same.
    filter->active = active;
    return DBIERR_NONE;
}

DBIResult Engine::DropFilter(uintptr_t handle, uintptr_t filterHandle)
{
    Cursor *cursor = nullptr;
    if (const DBIResult result = FindCursor(handle, cursor); result != DBIERR_NONE)
        return result;
    if (!filterHandle) {
        // The filters are removed one by one while the cursor's list is still intact, and the list
        // is emptied afterwards.
        for (const uintptr_t f : cursor->filters)
            m_filters.Remove(f);
        cursor->filters.clear();
        return DBIERR_NONE;
    }
    const Filter *filter = m_filters.Find(filterHandle);
    if (!filter || filter->cursor != handle)
        return DBIERR_INVALIDHNDL;
    // The filter must go from both places, the handle table and the cursor's list. After this line
    // the filter pointer must not be used; the erase below works with the handle's value.
    m_filters.Remove(filterHandle);
    cursor->filters.erase(
        std::remove(cursor->filters.begin(), cursor->filters.end(), filterHandle), cursor->filters.end());
    return DBIERR_NONE;
}

} // namespace engine
