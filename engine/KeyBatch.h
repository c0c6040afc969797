#pragma once

// The records of many keys of one index at once (DbiGetRecordsForKeys): every key is looked up
// first, then the records found are read in the order they lie in the file.

#include <cstdint>
#include <functional>
#include <span>

#include "Cursor.h"
#include "idapi32.h"

namespace engine {

struct KeyBatch {
    std::span<const int32_t> keys; // values of the current index's first key field
    uint16_t fields = 0; // leading fields each delivered record must hold
    uint32_t maxRecords = 0;
    uint8_t *records = nullptr; // maxRecords buffers of the table's record size
    uint32_t *keyOf = nullptr; // maxRecords places in `keys`
};

// Serves the leading keys of the batch whose records all fit, as DbiGetRecordsForKeys
// describes; `passes` (may be empty: no filters) decides each record found.
DBIResult ReadKeyBatch(const Cursor &cursor, const KeyBatch &batch,
    const std::function<bool(const uint8_t *record)> &passes, uint32_t &keysDone, uint32_t &delivered);

} // namespace engine
