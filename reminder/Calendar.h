#pragma once

#include <cstdint>

// Calendar arithmetic shared by the date rules, the list builder and the wording.
//
// Dates travel as (day, month, year) integers; year 0 means "no year". Distances and
// comparisons of dates go through DayNumber values. DayNumber is a Julian day number that
// switches from the Julian to the Gregorian calendar on 15 October 1582, while IsLeapYear and
// MonthLength follow the program's own leap rule (Gregorian plus the 900-year terms); the two
// agree for every year from 1583 to 2899.

// Leap year: divisible by 4 but not by 100, or by 400, or 200 or 600 past a multiple of 900.
// So 1900 and 2100 are not leap years, 2000, 2400, 2900 and 3300 are.
constexpr bool IsLeapYear(int32_t year) noexcept
{
    const int64_t y = year; // wide, so that y - 600 cannot overflow
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 || (y - 200) % 900 == 0 || (y - 600) % 900 == 0;
}

// The length of the month of a valid date; 0 when the year is 0, the month is outside 1..12
// or the day lies outside the month. Ask with day 1 for the plain length of a month.
int32_t MonthLength(int32_t day, int32_t month, int32_t year) noexcept;

// Julian day number of (day, month, year); 0 for year 0. Years before 1 are counted without a
// year 0 (-1 is 1 BC). 1 January 2000 is 2451545, 4 and 15 October 1582 are 2299160 and 2299161.
// The value is 64-bit so that any 32-bit year gives an exact, overflow-free number; for the
// years a family tree holds it fits 32 bits.
int64_t DayNumber(int32_t day, int32_t month, int32_t year) noexcept;

// Weekday of a date: 0 = Sunday ... 6 = Saturday.
int32_t Weekday(int32_t day, int32_t month, int32_t year) noexcept;

// Steps (month, year) on by one month: December 1998 becomes January 1999.
void NextMonth(int32_t &month, int32_t &year) noexcept;

// Day of month of the n-th weekday (1 = Sunday ... 7 = Saturday) of a month, or 0 when the
// month has no such day. Weekdays outside 1..7 and n outside 1..5 give 0 as well, so that a
// damaged record can never produce a day outside the month.
int32_t NthWeekday(int32_t weekday, int32_t n, int32_t month, int32_t year) noexcept;

// Day of month of the last weekday (1 = Sunday ... 7 = Saturday) of a month, or 0.
int32_t LastWeekday(int32_t weekday, int32_t month, int32_t year) noexcept;
