#pragma once

#include "TableDate.h"

#include <cstdint>

// One row of the event table "_event.db" as the table reader packs it: every field in table
// order, back to back. Fields the reminder engine does not use keep their places, because
// later fields are found by position.
#pragma pack(push, 1)
struct EventRecord {
    int32_t EventId = 0; // 1: the event's key
    char Title[61] = {}; // 2: 60 characters and a terminating zero
    int16_t EventType = 0; // 3: type code (EventTypeCode)
    TableDate EventDate; // 4: base date; year 0 = no year
    char Note[256] = {}; // 5: 255 characters and a terminating zero
    int32_t Flag6 = 0; // 6: not used
    int32_t RemindOn = 0; // 7: logical, advance notice wanted
    int16_t RemindUnit = 0; // 8: 1 = weeks, 2 = days
    TableDate FallbackDate; // 9: its year stands in for a missing EventDate year
    int16_t RemindCount = 0; // 10: weeks or days of advance notice
    int16_t RepeatKind = 0; // 11: repeat rule 1..10 (RepeatKind)
    int16_t EndKind = 0; // 12: 2 = after a duration, 3 = at an end date, else never
    int16_t EndUnit = 0; // 13: see EndKind
    int16_t EndCount = 0; // 14: number of EndUnits for EndKind 2
    TableDate EndDate; // 15: end date for EndKind 3
    int16_t WeekDay = 0; // 16: 1 = Sunday ... 7 = Saturday
    int16_t Unused17 = 0; // 17-19: not used
    int16_t Unused18 = 0;
    int16_t Unused19 = 0;
    int16_t WeekNumber = 0; // 20: which WeekDay of the month, 1..5
    int32_t Unused21 = 0; // 21: not used
};
#pragma pack(pop)

static_assert(sizeof(EventRecord) == 393, "the packed event row is 393 bytes");

// Event type codes; each is also the number of the 12x12 picture drawn beside a list row.
enum EventTypeCode : int16_t {
    EventAnniversary = 137, //!< heart; title with the ordinal of the years
    EventBirthday = 138, //!< cake; title with the ordinal of the years
    EventPlain = 160, //!< balloons; title alone
    EventWithPeople = 161, //!< smiley (and any other code); title and the linked people
    EventNoticeRow = 162, //!< string round a finger; the code of an advance-notice row
};
