#pragma once

// The engine's saved orderings of one table: a binary file beside the table (its name plus
// DBI_ORDERS_SUFFIX) that keeps, for one version of the table file, where its records lie and
// the orderings computed from it, so that the next start reads neither the whole file nor sorts
// it again. It holds the identity of the version it was computed from (device, inode, size,
// modification and change time) and is used only while the table file still has that very
// identity; anything else about it (another identity, a revision of this engine that compares
// keys otherwise, a damaged or cut file) makes it ignored, and the orderings are computed anew.
// It is a cache: nothing is lost when it is deleted.

#include <memory>
#include <string>
#include <vector>

#include "IndexDef.h"
#include "Ordering.h"
#include "paradox/ParadoxTable.h"

namespace engine {

// One saved ordering with what it orders by.
struct SavedOrdering {
    bool primary = false;
    bool caseInsensitive = false;
    bool descending = false;
    std::vector<uint16_t> fields;
    std::shared_ptr<const Ordering> ordering;

    bool Orders(const IndexDef &def) const
    {
        return def.primary == primary && def.caseInsensitive == caseInsensitive
            && def.descending == descending && def.fields == fields;
    }
};

struct SavedOrders {
    paradox::FileIdentity identity;
    paradox::RecordLayout layout;
    std::vector<SavedOrdering> orderings;
};

namespace OrderFile {

    std::string PathFor(const std::string &tablePath);

    // Parses a saved file. False for anything that is not a whole, intact file of this
    // revision. The orderings are checked to be orderings of `recordCount` records (every
    // record once), so that a damaged file can give a wrong order at worst, never a read out of
    // bounds.
    bool Parse(const std::vector<uint8_t> &bytes, SavedOrders &out);
    bool Read(const std::string &path, SavedOrders &out);

    std::vector<uint8_t> Format(const SavedOrders &orders);
    // Replaces the file atomically; false when that fails (nothing is then left behind).
    bool Write(const std::string &path, const SavedOrders &orders);

    // True when a version of a table taken at `openedAtNs` (the clock's time) can be told apart
    // from a later change: its change time lies far enough before the moment it was taken for a
    // file system that keeps times at a coarse grain.
    bool IdentityIsSettled(const paradox::FileIdentity &identity, int64_t openedAtNs);

} // namespace OrderFile

} // namespace engine
