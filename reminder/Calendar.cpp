#include "Calendar.h"

#include <cmath>
#include <limits>

int32_t MonthLength(int32_t day, int32_t month, int32_t year) noexcept
{
    if (year == 0 || month < 1 || month > 12)
        return 0;
    static constexpr int32_t lengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const int32_t length = (month == 2 && IsLeapYear(year)) ? 29 : lengths[month - 1];
    if (day < 1 || day > length)
        return 0;
    return length;
}

int64_t DayNumber(int32_t day, int32_t month, int32_t year) noexcept
{
    if (year == 0)
        return 0;
    // There is no year 0: 1 BC is year -1, and the formula counts it as 0.
    double jy = year < 0 ? static_cast<double>(year) + 1.0 : static_cast<double>(year);
    double jm;
    if (month > 2) {
        jm = static_cast<double>(month) + 1.0;
    } else {
        jy -= 1.0;
        jm = static_cast<double>(month) + 13.0;
    }
    // Every term is an integer below 2^53 for any 32-bit input, so the double sum is exact.
    double n = std::floor(365.25 * jy) + std::floor(30.6001 * jm) + static_cast<double>(day) + 1720995.0;
    // The Gregorian correction starts on 15 October 1582, judged by the date as passed in.
    const int64_t serial = int64_t { day } + 31 * (int64_t { month } + 12 * int64_t { year });
    if (serial >= 588829) {
        const double ja = std::trunc(0.01 * jy);
        n += 2.0 - ja + std::trunc(0.25 * ja);
    }
    return static_cast<int64_t>(n);
}

int32_t Weekday(int32_t day, int32_t month, int32_t year) noexcept
{
    // Floored remainder: day numbers before 4713 BC are negative and still need 0..6.
    const int64_t w = (DayNumber(day, month, year) + 1) % 7; // [-6, 6]
    return static_cast<int32_t>(w < 0 ? w + 7 : w);
}

void NextMonth(int32_t &month, int32_t &year) noexcept
{
    month = month % 12 + 1;
    // The last representable year has no successor; stay there rather than overflow.
    if (month == 1 && year < std::numeric_limits<int32_t>::max())
        ++year;
}

int32_t NthWeekday(int32_t weekday, int32_t n, int32_t month, int32_t year) noexcept
{
    if (weekday < 1 || weekday > 7 || n < 1 || n > 5)
        return 0;
    const int32_t w1 = Weekday(1, month, year); // [0, 6]
    const int32_t first = 1 + (weekday - 1 - w1 + 7) % 7; // [1, 7]
    const int32_t day = first + 7 * (n - 1); // [1, 35]
    if (day > MonthLength(1, month, year))
        return 0;
    return day;
}

int32_t LastWeekday(int32_t weekday, int32_t month, int32_t year) noexcept
{
    const int32_t fifth = NthWeekday(weekday, 5, month, year);
    return fifth != 0 ? fifth : NthWeekday(weekday, 4, month, year);
}
