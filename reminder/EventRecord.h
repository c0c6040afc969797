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
    int16_t RemindUnit = 0; // 8: NoticeUnit
    TableDate FallbackDate; // 9: its year stands in for a missing EventDate year
    int16_t RemindCount = 0; // 10: weeks or days of advance notice
    int16_t RepeatKind = 0; // 11: repeat rule 1..10 (RepeatRule)
    int16_t EndKind = 0; // 12: how the series ends (SeriesEnd)
    int16_t EndUnit = 0; // 13: DurationUnit or EndDateUnit, by EndKind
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

// The code a record is listed with on its own day: its EventType, except that a stored 162, the
// code of notice rows, reads as 161 (title and linked people), so that the row neither looks
// like an advance notice nor announces itself without end.
constexpr int16_t OwnTypeCode(const EventRecord &record) noexcept
{
    return record.EventType == EventNoticeRow ? int16_t { EventWithPeople } : record.EventType;
}

// RepeatKind: how an event repeats. Any value not listed falls on its one date like RepeatOnce,
// but keeps the end of its series.
enum RepeatRule : int16_t {
    RepeatOnce = 1, //!< one date; does not repeat and has no series end
    RepeatYearlyOnDate = 2, //!< day D of month M every year; 29 February is 28 February in other years
    RepeatYearlyNthWeekday = 3, //!< the N-th WeekDay of month M; no occurrence in years without one
    RepeatMonthlyOnDate = 4, //!< day D of every month; clamped to the month's last day
    RepeatMonthlyNthWeekday = 5, //!< the N-th WeekDay of every month that has one
    RepeatWeekly = 6, //!< every WeekDay
    RepeatFortnightly = 7, //!< every other WeekDay, in step with EventDate
    RepeatYearlyLastWeekday = 8, //!< the last WeekDay of month M
    RepeatMonthlyLastWeekday = 9, //!< the last WeekDay of every month
    RepeatMonthlyLastDay = 10, //!< the last day of every month
};

// EndKind: how a repeating series ends. Any value not listed means it never ends.
enum SeriesEnd : int16_t {
    EndAfterDuration = 2, //!< EndCount DurationUnits after the base date
    EndAtDate = 3, //!< at EndDate, widened by EndDateUnit; an EndDate without a year is no end
};

// EndUnit with EndAfterDuration. Any other value counts years.
enum DurationUnit : int16_t {
    DurationYears = 1, //!< EndCount x 365.25 days, cut to whole days
    DurationMonths = 2, //!< EndCount x 30.4 days, cut to whole days
    DurationWeeks = 3, //!< EndCount x 7 days
};

// EndUnit with EndAtDate. Any other value means the end of the year.
enum EndDateUnit : int16_t {
    EndOfYear = 1, //!< 31 December of EndDate's year
    EndOfMonth = 2, //!< the last day of EndDate's month
    EndOnDate = 3, //!< EndDate itself
};

// RemindUnit. Any value other than weeks counts days.
enum NoticeUnit : int16_t {
    NoticeWeeks = 1, //!< RemindCount x 7 days
    NoticeDays = 2, //!< RemindCount days
};
