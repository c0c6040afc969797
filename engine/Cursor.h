#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Ordering.h"
#include "TableEntry.h"

namespace engine {

// A position in one order of one table, with its own filters. Clones share the table and its
// orderings; only this small state is copied.
struct Cursor {
    uintptr_t database = 0;
    std::shared_ptr<TableEntry> table;
    std::string name; // the table name as opened
    int32_t indexId = -1; // -1: record order
    std::shared_ptr<const Ordering> ordering; // null: record order
    int64_t position = -1; // -1: before the first record; Count(): after the last
    std::vector<uintptr_t> filters; // in the order they were added
    uint32_t reads = 0; // records read since the last key search or change of order

    uint32_t Count() const { return ordering ? ordering->count : table->Table().RecordCount(); }
    uint32_t RecordAt(uint32_t pos) const { return ordering ? ordering->VisitRecord(pos) : pos; }
};

} // namespace engine
