/*
 * Builds EventRecord values in steps: Rule makes the base record, and the other functions take a
 * record by value, change a few fields and return it, so calls can be nested around Rule without
 * touching the caller's copy.
 */
#pragma once

// Small builders for event records in the date-rule tests.
#include "reminder/EventRecord.h"

inline EventRecord Rule(
    int16_t repeatKind, int32_t day, int32_t month, int32_t year, int16_t weekDay = 0, int16_t weekNumber = 0)
{
    EventRecord r;
    r.RepeatKind = repeatKind;
    r.EventDate = TableDate(year, month, day);
    // As the scanner leaves them before each row: blank dates read as {0, 0, 0}.
    r.FallbackDate = TableDate(0, 0, 0);
    r.EndDate = TableDate(0, 0, 0);
    r.WeekDay = weekDay;
    r.WeekNumber = weekNumber;
    return r;
}

inline EventRecord WithNotice(EventRecord r, int16_t unit, int16_t count)
{
    r.RemindOn = 1;
    r.RemindUnit = unit;
    r.RemindCount = count;
    return r;
}

// EndDate stays as it was, blank when the record comes straight from Rule.
inline EventRecord EndingAfter(EventRecord r, int16_t unit, int16_t count)
{
    r.EndKind = EndAfterDuration;
    r.EndUnit = unit;
    r.EndCount = count;
    return r;
}

inline EventRecord EndingAt(EventRecord r, int16_t unit, TableDate date)
{
    r.EndKind = EndAtDate;
    r.EndUnit = unit;
    r.EndDate = date;
    return r;
}

// Callers choose just the year; the day is fixed at 1 June.
inline EventRecord WithFallbackYear(EventRecord r, int32_t year)
{
    r.FallbackDate = TableDate(year, 6, 1);
    return r;
}
