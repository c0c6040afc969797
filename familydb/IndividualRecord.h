#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Room for a whole packed row of the individual or family table. Both have more fields than the
// program uses; their layout beyond the leading fields is the family-tree program's.
inline constexpr std::size_t kPersonRecordSize = 2048;

// One row of the individual table "_ind.db", packed. The program uses the first three fields.
#pragma pack(push, 1)
struct IndividualRecord {
    int32_t IndividualId = 0; // 1
    char FirstName[31] = {}; // 2: 30 characters and a terminating zero
    // 3: LastName, in a slot as wide as the table's field; the rest of the row follows it.
    char LastName[kPersonRecordSize - sizeof(int32_t) - 31] = {};

    // The names up to their terminators, never past the record's end.
    std::string_view FirstNameText() const { return { FirstName, strnlen(FirstName, sizeof FirstName) }; }
    std::string_view LastNameText() const { return { LastName, strnlen(LastName, sizeof LastName) }; }
};
#pragma pack(pop)

static_assert(sizeof(IndividualRecord) == kPersonRecordSize, "room for the whole row");
