#pragma once

// One table as the engine holds it: the checked, decoded file (shared by every cursor and
// clone on it, never copied), its field map, and its indexes with their orderings.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FieldInfo.h"
#include "IndexDef.h"
#include "OrderFile.h"
#include "Ordering.h"
#include "idapi32.h"
#include "paradox/ParadoxTable.h"

namespace engine {

class CodePage;

// What identifies one version of a table file: a changed file is read again.
using FileStamp = paradox::FileIdentity;

class TableEntry {
public:
    // Opens the table (with its saved orderings when they are of the version found) and reads its
    // catalog. `previous` (may be null) is an older version of the same table whose indexes that
    // never reached the catalog are carried over. The entry's stamp is the version opened.
    static DBIResult Load(
        const std::string &path, const TableEntry *previous, std::shared_ptr<TableEntry> &out);

    const paradox::Table &Table() const { return *m_table; }
    const std::vector<FieldInfo> &Fields() const { return m_fields; }
    const CodePage &Page() const { return *m_page; }
    const FileStamp &Stamp() const { return m_stamp; }
    const std::string &Path() const { return m_path; }
    // Whether the version opened can be told apart from any later change by its identity: its
    // file had not changed for a while when it was opened (see OrderFile::IdentityIsSettled).
    bool VersionIsSettled() const;

    const std::vector<IndexDef> &Indexes() const { return m_indexes; }
    const IndexDef *Primary() const;
    const IndexDef *FindById(uint16_t id) const;
    const IndexDef *FindByName(const std::string &name) const;
    // The primary index when field is its first key field, else the first secondary one.
    const IndexDef *FindForField(uint16_t field) const;

    // Checks and adds an index; `def.id` and, for a secondary index without a name, `def.name`
    // are filled in. The catalog is written; when that fails the index lives on in memory.
    DBIResult AddIndex(IndexDef &def);
    // Rebuilds an index's ordering and marks it maintained.
    DBIResult Regenerate(uint16_t id);

    // The ordering of an index (built at first use, then shared); null when the table could not
    // be read for it (it changed underneath).
    std::shared_ptr<const Ordering> OrderingFor(const IndexDef &def);

    // One record of a field's value index: the field's value and the record's number.
    struct ValueEntry {
        int32_t value;
        uint32_t record;
    };

    // The records whose short, long or autoincrement field holds `value` (blank fields hold
    // none), in record order, into `out`. The index of a field is built at its first use, then
    // shared: an equality filter on a link table is then as cheap as its matches, not as its
    // table. It is one sorted array of eight bytes a record, whatever the number of distinct
    // values. False when the table could not be read for it.
    bool RecordsWithValue(const FieldInfo &field, int64_t value, std::span<const ValueEntry> &out);

    // Writes the table's record layout and orderings to its file of saved orderings when any of
    // them is new since the table was opened (see DBI_ORDERS_SUFFIX).
    void SaveOrderings();

private:
    void SaveCatalog();
    void AdoptSavedOrderings(const SavedOrders &saved);

    std::string m_path;
    FileStamp m_stamp;
    std::shared_ptr<const paradox::Table> m_table;
    std::vector<FieldInfo> m_fields;
    const CodePage *m_page = nullptr;
    std::vector<IndexDef> m_indexes; // own primary first, then by creation
    std::map<uint16_t, std::shared_ptr<const Ordering>> m_orderings;
    std::map<uint16_t, std::vector<ValueEntry>> m_valueIndexes; // by field offset, sorted by value
    int64_t m_openedAtNs = 0; // the clock's time when the table was opened
    bool m_ordersChanged = false; // something to save: a new layout or a new ordering
};

DBIResult ToResult(paradox::Error error);

} // namespace engine
