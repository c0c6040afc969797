#pragma once

// How the engine presents one Paradox field: its logical type, the bytes DbiGetField
// delivers, and where it sits in the raw record.

#include <cstdint>
#include <string>
#include <vector>

#include "paradox/ParadoxTable.h"

namespace engine {

struct FieldInfo {
    std::string name; // as the table stores it
    char letter = 0; // Paradox type letter
    uint16_t logicalType = 0;
    uint16_t subType = 0;
    uint16_t offset = 0; // in the raw record
    uint16_t size = 0; // bytes in the raw record
    uint16_t deliveredLen = 0; // bytes DbiGetField writes
    bool IsText() const { return letter == 'A'; }
    bool IsBlob() const;
};

// Maps every field of a table; false when a field's size does not fit its type or the field
// does not lie inside the record (a damaged table).
bool DescribeFields(const paradox::Table &table, std::vector<FieldInfo> &out);

// Writes the value of a field that is not blank as DbiGetField delivers it (field.deliveredLen
// bytes) from the field's bytes in a raw record. (A blank field delivers zeros: the caller's
// part, which has already looked.)
void DeliverField(const FieldInfo &field, const uint8_t *bytes, uint8_t *dest);

// The inverse: stores a value in DbiGetField's form into the field's bytes of a raw record.
void StoreField(const FieldInfo &field, const uint8_t *src, uint8_t *bytes);

} // namespace engine
