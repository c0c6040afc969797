/*
 * Opens one version of a table and gathers its index definitions from the header, the catalog and
 * an older entry, then computes what a reader needs on demand. Load fills a fresh entry; after it,
 * AddIndex and Regenerate change the definitions, and both go through SaveCatalog to reach disk.
 * OrderingFor fills a cache keyed by index id, in which secondary orderings are built upon the
 * primary one, so changing the primary empties the cache. SaveOrderings writes that cache out, and
 * the next Load adopts it if the saved layout was used to open the table.
 */
#include "TableEntry.h"

#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

#include "CodePage.h"
#include "IndexCatalog.h"
#include "OrderFile.h"

namespace engine {

namespace {

    // The count includes the primary index, so a keyed table can be given 254 secondary ones
    // through AddIndex.
    constexpr std::size_t kMaxIndexes = 255;

    bool SameName(const std::string &a, const std::string &b)
    {
        return strcasecmp(a.c_str(), b.c_str()) == 0;
    }

} // namespace

// Errors without a case of their own are reported as a corrupt table, so a new paradox::Error
// value needs a case here if callers should tell it apart.
DBIResult ToResult(paradox::Error error)
{
    switch (error) {
    case paradox::Error::None:
        return DBIERR_NONE;
    case paradox::Error::OpenFailed:
        return DBIERR_OPENFAILED;
    case paradox::Error::Encrypted:
        return DBIERR_ENCRYPTED;
    case paradox::Error::TooLarge:
        return DBIERR_NOMEMORY;
    case paradox::Error::Changed:
        return DBIERR_READERR;
    default:
        return DBIERR_CORRUPTTABLE;
    }
}

// Everything is built in a local entry and handed to `out` only at the end, so a failed load
// leaves the caller's pointer as it was.
DBIResult TableEntry::Load(
    const std::string &path, const TableEntry *previous, std::shared_ptr<TableEntry> &out)
{
    // The clock is read before the file is opened, so a change made while opening cannot look
    // older than the recorded time.
    auto entry = std::make_shared<TableEntry>();
    entry->m_path = path;
    struct timespec now { };
    clock_gettime(CLOCK_REALTIME, &now);
    entry->m_openedAtNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    SavedOrders savedOrders;
    const bool haveSaved = OrderFile::Read(OrderFile::PathFor(path), savedOrders);
    const paradox::Error error = haveSaved
        ? paradox::Table::Open(path, savedOrders.identity, savedOrders.layout, entry->m_table)
        : paradox::Table::Open(path, entry->m_table);
    if (error != paradox::Error::None || !entry->m_table)
        return error == paradox::Error::None ? DBIERR_CORRUPTTABLE : ToResult(error);
    // The version actually opened, which may be newer than the one the caller looked at.
    entry->m_stamp = entry->m_table->Identity();
    if (!DescribeFields(*entry->m_table, entry->m_fields))
        return DBIERR_CORRUPTTABLE;
    // The page is a plain pointer to an object the entry does not own.
    entry->m_page = &CodePage::ForNumber(entry->m_table->CodePage());

    const std::size_t fieldCount = entry->m_fields.size();
    const uint16_t keyFields = entry->m_table->PrimaryKeyFields();
    if (keyFields > 0) {
        // The key-field count comes from the file, so it is checked before field numbers are made
        // from it: each must index m_fields, and an index has at most DBIMAXKEYFLDS fields.
        if (keyFields > fieldCount || keyFields > DBIMAXKEYFLDS)
            return DBIERR_CORRUPTTABLE;
        IndexDef primary;
        primary.primary = true;
        primary.unique = true;
        primary.ownPrimary = true;
        for (uint16_t f = 1; f <= keyFields; ++f)
            primary.fields.push_back(f);
        entry->m_indexes.push_back(std::move(primary));
    }

    std::vector<IndexDef> saved;
    IndexCatalog::Read(IndexCatalog::PathFor(path), fieldCount, saved); // damaged: ignored, rebuilt later
    for (IndexDef &def : saved) {
        if (def.primary && keyFields > 0)
            continue; // the table has been given a key of its own since
        entry->m_indexes.push_back(std::move(def));
    }
    if (previous) {
        for (const IndexDef &old : previous->m_indexes) {
            // The own primary has been made afresh from the header, and a saved index is the
            // catalog's to give: if it is gone from there, it is not brought back from memory.
            if (old.ownPrimary || old.saved)
                continue;
            IndexDef def = old;
            if (def.primary ? entry->Primary() != nullptr : entry->FindByName(def.name) != nullptr)
                continue;
            if (std::any_of(def.fields.begin(), def.fields.end(), [&](uint16_t f) { return f > fieldCount; }))
                continue;
            // A carried-over index gives way when the catalog has since used its number. It takes
            // the lowest free one: with 1, 2 and 4 in use, it becomes 3.
            if (!def.primary && entry->FindById(def.id)) {
                uint16_t id = 1;
                while (entry->FindById(id))
                    ++id;
                def.id = id;
            }
            entry->m_indexes.push_back(std::move(def));
        }
    }
    // Primary first: it is the base of every other order.
    std::stable_partition(
        entry->m_indexes.begin(), entry->m_indexes.end(), [](const IndexDef &d) { return d.primary; });
    // Saved orderings hold record positions of one layout, so they are adopted only when the table
    // was opened with it. Otherwise a table that is not resident has a new layout worth saving,
    // even before an ordering is built.
    if (entry->m_table->UsedSavedLayout())
        entry->AdoptSavedOrderings(savedOrders);
    else
        entry->m_ordersChanged = !entry->m_table->IsResident();
    out = std::move(entry);
    return DBIERR_NONE;
}

bool TableEntry::VersionIsSettled() const
{
    return m_table->Identity().inode != 0 && OrderFile::IdentityIsSettled(m_table->Identity(), m_openedAtNs);
}

const IndexDef *TableEntry::Primary() const
{
    for (const IndexDef &def : m_indexes) {
        if (def.primary)
            return &def;
    }
    return nullptr;
}

const IndexDef *TableEntry::FindById(uint16_t id) const
{
    for (const IndexDef &def : m_indexes) {
        if (def.id == id)
            return &def;
    }
    return nullptr;
}

// Primary indexes are passed over because they have no name; an empty name therefore never finds
// one.
const IndexDef *TableEntry::FindByName(const std::string &name) const
{
    for (const IndexDef &def : m_indexes) {
        if (!def.primary && SameName(def.name, name))
            return &def;
    }
    return nullptr;
}

const IndexDef *TableEntry::FindForField(uint16_t field) const
{
    const IndexDef *best = nullptr;
    for (const IndexDef &def : m_indexes) {
        if (def.fields.empty() || def.fields[0] != field)
            continue;
        if (def.primary)
            return &def;
        // The lowest id wins rather than the first in the list, since merged and carried-over
        // indexes may stand out of id order.
        if (!best || def.id < best->id)
            best = &def;
    }
    return best;
}

// All checks come before the list is touched, though `def` may already have its name filled in
// when one fails. Success can move the elements of m_indexes, so IndexDef pointers obtained
// earlier from the Find methods or Primary must not be used afterwards.
DBIResult TableEntry::AddIndex(IndexDef &def)
{
    const std::size_t fieldCount = m_fields.size();
    if (def.fields.empty() || def.fields.size() > DBIMAXKEYFLDS)
        return DBIERR_INVALIDPARAM;
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const uint16_t f = def.fields[i];
        if (f == 0 || f > fieldCount)
            return DBIERR_INVALIDFIELD;
        if (m_fields[f - 1u].IsBlob())
            return DBIERR_INVALIDPARAM; // blobs are not in the record; they cannot order it
        if (std::count(def.fields.begin(), def.fields.end(), f) > 1)
            return DBIERR_INVALIDPARAM;
    }
    if (def.primary) {
        if (Primary())
            return DBIERR_INDEXEXISTS;
        // As in Paradox, a primary key is made of the leading fields, in order.
        for (std::size_t i = 0; i < def.fields.size(); ++i) {
            // Fields 1, 2 pass; 2, 1 fail at once because the first must be 1.
            if (def.fields[i] != i + 1)
                return DBIERR_INVALIDPARAM;
        }
        def.name.clear();
        def.id = 0;
    } else {
        // A second unnamed index on the same first field gets the same name and is refused below
        // as existing.
        if (def.name.empty())
            def.name = m_fields[def.fields[0] - 1u].name;
        if (!IndexCatalog::IsValidName(def.name))
            return DBIERR_INVALIDPARAM;
        if (FindByName(def.name))
            return DBIERR_INDEXEXISTS;
        if (m_indexes.size() >= kMaxIndexes)
            return DBIERR_NOMEMORY;
        // Fewer than kMaxIndexes entries exist here, so a free number is found at 255 or below.
        uint16_t id = 1;
        while (FindById(id))
            ++id;
        def.id = id;
    }
    def.ownPrimary = false;
    def.saved = false;
    if (def.primary) {
        m_indexes.insert(m_indexes.begin(), def);
        // Every other order rests on the primary one.
        m_orderings.clear();
    } else {
        m_indexes.push_back(def);
    }
    SaveCatalog();
    return DBIERR_NONE;
}

// Drops the cached ordering first, as OrderingFor would otherwise return it unchanged. For the
// primary the whole cache goes; secondary orderings are then rebuilt when next asked for.
DBIResult TableEntry::Regenerate(uint16_t id)
{
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &d) { return d.id == id; });
    if (it == m_indexes.end())
        return DBIERR_NOSUCHINDEX;
    if (it->ownPrimary)
        return DBIERR_NONE;
    if (id == 0)
        m_orderings.clear();
    else
        m_orderings.erase(id);
    if (!OrderingFor(*it))
        return DBIERR_READERR;
    if (!it->maintained) {
        it->maintained = true;
        SaveCatalog();
    }
    return DBIERR_NONE;
}

void TableEntry::SaveCatalog()
{
    // Another program instance (or this table under another path spelling) may have added
    // indexes since the catalog was read: keep them rather than write over them.
    std::vector<IndexDef> onDisk;
    if (IndexCatalog::Read(IndexCatalog::PathFor(m_path), m_fields.size(), onDisk)) {
        for (IndexDef &def : onDisk) {
            // On a clash the definition in memory wins over the one on disk.
            if (def.primary ? Primary() != nullptr : FindByName(def.name) != nullptr)
                continue;
            if (m_indexes.size() >= kMaxIndexes)
                break;
            // The index from disk is renumbered, not the one in memory, because m_orderings is
            // keyed by the ids already in use here.
            if (!def.primary && FindById(def.id)) {
                uint16_t id = 1;
                while (FindById(id))
                    ++id;
                def.id = id;
            }
            if (def.primary) {
                if (m_table->PrimaryKeyFields() > 0)
                    continue;
                m_indexes.insert(m_indexes.begin(), std::move(def));
                m_orderings.clear();
            } else {
                m_indexes.push_back(std::move(def));
            }
        }
    }
    // A failed write leaves the flags as they were, so an index that never reached the catalog
    // stays unsaved and Load carries it over to the next version.
    const bool ok = IndexCatalog::Write(IndexCatalog::PathFor(m_path), m_indexes);
    for (IndexDef &def : m_indexes)
        def.saved = !def.ownPrimary && (ok || def.saved);
}

// The cache is looked up by id alone, so `def` must be one of this entry's own definitions. A
// secondary index recurses once, for the primary. A failure is not cached, and the next call tries
// again.
std::shared_ptr<const Ordering> TableEntry::OrderingFor(const IndexDef &def)
{
    if (const auto it = m_orderings.find(def.id); it != m_orderings.end())
        return it->second;
    std::shared_ptr<const Ordering> base;
    if (!def.primary) {
        if (const IndexDef *primary = Primary())
            base = OrderingFor(*primary);
    }
    if (!def.primary && !base && Primary())
        return nullptr; // the primary order could not be built: neither can this one
    auto built = BuildOrdering(*m_table, def, m_fields, *m_page, base.get());
    if (built) {
        m_orderings[def.id] = built;
        m_ordersChanged = true;
    }
    return built;
}

// Saved orderings are matched by what they order, not by id, so renumbered indexes still find
// theirs. One that is not adopted is simply built at first use.
void TableEntry::AdoptSavedOrderings(const SavedOrders &saved)
{
    for (const IndexDef &def : m_indexes) {
        const auto match = std::find_if(saved.orderings.begin(), saved.orderings.end(),
            [&](const SavedOrdering &o) { return o.Orders(def); });
        if (match == saved.orderings.end())
            continue;
        // The key column's layout follows from the definition; a saved width that disagrees
        // with it is not this definition's column.
        // The parsed orderings belong to this load alone: completed in place, not copied.
        auto ordering = std::const_pointer_cast<Ordering>(match->ordering);
        if (ordering->keyWidth > 0) {
            ordering->keyLayout = m_fields;
            uint32_t width = 0;
            // Key fields are packed in key order: sizes 4 and 10 give offsets 0 and 4 and a width
            // of 14, which must equal the saved width.
            for (const uint16_t f : def.fields) {
                ordering->keyLayout[f - 1u].offset = static_cast<uint16_t>(width);
                width += m_fields[f - 1u].size;
            }
            if (width != ordering->keyWidth)
                continue;
        }
        m_orderings[def.id] = std::move(ordering);
    }
}

void TableEntry::SaveOrderings()
{
    // Small tables are read whole at open: nothing to save for them. A table changed just
    // before it was opened may change again unseen: its orderings wait for the next session.
    if (!m_ordersChanged || m_table->Identity().inode == 0
        || !OrderFile::IdentityIsSettled(m_table->Identity(), m_openedAtNs))
        return;
    // The layout is written even when no ordering was built. Adopted orderings are in m_orderings
    // too, so they are kept along with the new ones.
    SavedOrders orders;
    orders.identity = m_table->Identity();
    orders.layout = m_table->Layout();
    for (const IndexDef &def : m_indexes) {
        const auto it = m_orderings.find(def.id);
        if (it == m_orderings.end())
            continue;
        SavedOrdering saved;
        saved.primary = def.primary;
        saved.caseInsensitive = def.caseInsensitive;
        saved.descending = def.descending;
        saved.fields = def.fields;
        saved.ordering = it->second;
        orders.orderings.push_back(std::move(saved));
    }
    OrderFile::Write(OrderFile::PathFor(m_path), orders); // a folder that cannot be written keeps none
    // Cleared whether or not the write succeeded, so another attempt waits until a further
    // ordering is built.
    m_ordersChanged = false;
}

// The field must be a short, long or autoincrement one: any letter but 'S' is decoded as a long.
// The span points into this entry's cache and lives as long as the entry; indexing other fields
// later does not disturb it, as map nodes stay in place.
bool TableEntry::RecordsWithValue(const FieldInfo &field, int64_t value, std::span<const ValueEntry> &out)
{
    out = {};
    auto found = m_valueIndexes.find(field.offset);
    if (found == m_valueIndexes.end()) {
        // Every record is looked at: read them in one go.
        if (m_table->LoadAll() != paradox::Error::None)
            return false;
        // Added only after the load succeeded, so a read failure does not leave an empty index
        // that later calls would take for complete.
        found = m_valueIndexes.try_emplace(field.offset).first;
        std::vector<ValueEntry> &index = found->second;
        for (uint32_t r = 0; r < m_table->RecordCount(); ++r) {
            const uint8_t *bytes = m_table->Record(r) + field.offset;
            if (paradox::IsBlank(bytes, field.size))
                continue;
            const int32_t v = field.letter == 'S' ? paradox::DecodeShort(bytes) : paradox::DecodeLong(bytes);
            index.push_back({ v, r });
        }
        // Records were added in order: a stable sort by value keeps them so within a value.
        std::stable_sort(index.begin(), index.end(),
            [](const ValueEntry &a, const ValueEntry &b) { return a.value < b.value; });
    }
    // Short, long and autoincrement fields all hold 32-bit values: nothing else can match.
    if (value < INT32_MIN || value > INT32_MAX)
        return true;
    // The range check above must precede the narrowing below: 4294967297 would otherwise become 1
    // and match records holding 1.
    const std::vector<ValueEntry> &index = found->second;
    // Only values are compared, so the probe's record number 0 plays no part. Among (5, 2), (5,
    // 9), (7, 1), the value 5 gives the first two; a value not present gives an empty span and
    // still returns true.
    const auto [first, last]
        = std::equal_range(index.begin(), index.end(), ValueEntry { static_cast<int32_t>(value), 0 },
            [](const ValueEntry &a, const ValueEntry &b) { return a.value < b.value; });
    out = { first, last };
    return true;
}

} // namespace engine
