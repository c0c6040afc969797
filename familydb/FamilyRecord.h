#pragma once

#include "familydb/IndividualRecord.h"

#include <cstdint>
#include <cstring>
#include <string_view>

// One row of the family table "_family.db", packed. The program uses the first two fields.
#pragma pack(push, 1)
struct FamilyRecord {
    int32_t FamilyId = 0; // 1
    // 2: FamilyName, in a slot as wide as the table's field; the rest of the row follows it.
    char FamilyName[kPersonRecordSize - sizeof(int32_t)] = {};

    // The name up to its terminator, never past the record's end.
    std::string_view FamilyNameText() const { return { FamilyName, strnlen(FamilyName, sizeof FamilyName) }; }
};
#pragma pack(pop)

static_assert(sizeof(FamilyRecord) == kPersonRecordSize, "room for the whole row");
