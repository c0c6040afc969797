#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One index of a table: the table's own primary key, or one the engine was asked to create.
struct IndexDef {
    std::string name; // empty for a primary index
    uint16_t id = 0; // 0 = primary; 1.. secondary
    bool primary = false;
    bool unique = false; // recorded; the engine writes no records, so nothing to enforce
    bool descending = false;
    bool maintained = true;
    bool caseInsensitive = false;
    bool ownPrimary = false; // the table's own key (not in the catalog)
    bool saved = false; // present in the catalog on disk
    std::vector<uint16_t> fields; // 1-based field numbers
};

} // namespace engine
