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

namespace {

// floor(30.6001 * jm), the days before the month in the day-number formula. A month from 1 to 12
// gives jm 4..15, where truncating the product is its floor and no library call is made.
int64_t MonthTerm(int64_t jm) noexcept
{
    const double product = 30.6001 * static_cast<double>(jm);
    return jm > 0 ? static_cast<int64_t>(product) : static_cast<int64_t>(std::floor(product));
}

} // namespace

int64_t DayNumber(int32_t day, int32_t month, int32_t year) noexcept
{
    if (year == 0)
        return 0;
    // There is no year 0: 1 BC is year -1, and the formula counts it as 0.
    int64_t jy = year < 0 ? int64_t { year } + 1 : int64_t { year };
    int64_t jm;
    if (month > 2) {
        jm = int64_t { month } + 1;
    } else {
        jy -= 1;
        jm = int64_t { month } + 13;
    }
    // floor(365.25 * jy) in integers: the arithmetic shift floors negative values too.
    int64_t n = ((1461 * jy) >> 2) + MonthTerm(jm) + day + 1720995;
    // The Gregorian correction starts on 15 October 1582, judged by the date as passed in.
    const int64_t serial = int64_t { day } + 31 * (int64_t { month } + 12 * int64_t { year });
    if (serial >= 588829) {
        const int64_t centuries = jy / 100; // truncated toward zero, as the Julian day formula wants
        n += 2 - centuries + centuries / 4;
    }
    return n;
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
