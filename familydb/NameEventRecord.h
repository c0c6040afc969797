#pragma once

#include <cstdint>

// One row of the name-event table "_nmevt.db", packed: exactly its four fields. Each row links
// one event to one member, an individual or a family.
#pragma pack(push, 1)
struct NameEventRecord {
    int32_t NameEventId = 0; // 1: the link's own identifier (not used)
    int32_t LinkedEventId = 0; // 2: EventId of the event
    int32_t MemberId = 0; // 3: an IndividualId or a FamilyId
    int32_t MemberIsFamily = 0; // 4: logical; 1: MemberId names a family
};
#pragma pack(pop)

static_assert(sizeof(NameEventRecord) == 16, "four 32-bit slots");
