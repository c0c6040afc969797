// The calendar against an independent statement of each rule: <chrono> (proleptic Gregorian)
// for dates on and after 15 October 1582, and a day-by-day walk of the Julian calendar before.
#include "reminder/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace std::chrono;

// Julian day number of 1 January 1970 (the sys_days epoch).
constexpr int64_t UnixEpochDayNumber = 2440588;

int64_t ChronoDayNumber(int32_t day, int32_t month, int32_t year)
{
    const year_month_day ymd { std::chrono::year { year },
        std::chrono::month { static_cast<unsigned>(month) },
        std::chrono::day { static_cast<unsigned>(day) } };
    return sys_days { ymd }.time_since_epoch().count() + UnixEpochDayNumber;
}

bool GregorianLeap(int32_t year) { return std::chrono::year { year }.is_leap(); }

// The years in which the program's leap rule adds a 29 February that Gregorian does not have.
bool NineHundredYearExtra(int32_t year) { return IsLeapYear(year) && !GregorianLeap(year); }

TEST(Calendar, ExamplesTable)
{
    struct Case {
        const char *name;
        int32_t day, month, year;
        int64_t dayNumber;
        int32_t weekday;
    };
    const Case cases[] = {
        { "millennium", 1, 1, 2000, 2451545, 6 },
        { "Gregorian start", 15, 10, 1582, 2299161, 5 },
        { "last Julian day", 4, 10, 1582, 2299160, 4 },
        { "Christmas 1998", 25, 12, 1998, 2451173, 5 },
        { "Julian day zero", 1, 1, -4713, 0, 1 },
        { "1 BC is followed by AD 1", 31, 12, -1, 1721423, 5 },
        { "AD 1", 1, 1, 1, 1721424, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.dayNumber);
        EXPECT_EQ(Weekday(c.day, c.month, c.year), c.weekday);
    }
    EXPECT_EQ(DayNumber(17, 5, 0), 0) << "a date without a year has no day number";
}

TEST(Calendar, LeapYearTable)
{
    const std::pair<int32_t, bool> cases[] = {
        { 1900, false },
        { 2000, true },
        { 2100, false },
        { 2400, true },
        { 2900, true },
        { 3300, true },
        { 1100, true },
        { 1300, false },
        { 1996, true },
        { 1999, false },
        { -4, true },
        { -700, true },
    };
    for (const auto &[year, leap] : cases)
        EXPECT_EQ(IsLeapYear(year), leap) << year;
    // The remainder terms must not overflow at the ends of the range.
    EXPECT_FALSE(IsLeapYear(INT32_MIN + 1));
    EXPECT_FALSE(IsLeapYear(INT32_MAX));
}

TEST(Calendar, MonthLengthTable)
{
    struct Case {
        int32_t day, month, year, length;
    };
    const Case cases[] = {
        { 1, 2, 0, 0 },
        { 1, 13, 1998, 0 },
        { 1, 0, 1998, 0 },
        { 0, 1, 1998, 0 },
        { 32, 1, 1998, 0 },
        { 29, 2, 1999, 0 },
        { 28, 2, 1999, 28 },
        { 29, 2, 2000, 29 },
        { 1, 2, 2900, 29 },
        { 31, 4, 1998, 0 },
        { 30, 4, 1998, 30 },
        { 31, 12, 1998, 31 },
        { 1, 2, 1900, 28 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthLength(c.day, c.month, c.year), c.length) << c.day << '.' << c.month << '.' << c.year;
}

// Every day from the Gregorian switch to the end of 5000 (several 900-year terms): the day number, the
// weekday and the month length agree with <chrono>, except the 29 February that the 900-year
// terms add (2900, 3300, ...), which DayNumber (pure Gregorian) does not know.
TEST(Calendar, GregorianEraAgreesWithChrono)
{
    // 15 October follows 4 October 1582. The ten days between never existed; DayNumber counts
    // them in the Julian calendar, so they share their numbers with 15 to 24 October.
    int64_t previous = DayNumber(4, 10, 1582);
    int32_t previousWeekday = Weekday(4, 10, 1582);
    EXPECT_EQ(DayNumber(14, 10, 1582), DayNumber(24, 10, 1582));
    for (sys_days d = sys_days { 1582y / October / 15 }; d <= sys_days { 5000y / December / 31 };
         d += days { 1 }) {
        const year_month_day ymd { d };
        const auto y = static_cast<int32_t>(int { ymd.year() });
        const auto m = static_cast<int32_t>(unsigned { ymd.month() });
        const auto dd = static_cast<int32_t>(unsigned { ymd.day() });
        const int64_t n = DayNumber(dd, m, y);
        ASSERT_EQ(n, d.time_since_epoch().count() + UnixEpochDayNumber) << dd << '.' << m << '.' << y;
        ASSERT_EQ(n, previous + 1);
        const int32_t w = Weekday(dd, m, y);
        ASSERT_EQ(w, static_cast<int32_t>(weekday { d }.c_encoding()));
        ASSERT_EQ(w, (previousWeekday + 1) % 7);
        previous = n;
        previousWeekday = w;
        if (dd == 1) {
            const auto chronoLength
                = static_cast<int32_t>(unsigned { (ymd.year() / ymd.month() / last).day() });
            const int32_t extra = (m == 2 && NineHundredYearExtra(y)) ? 1 : 0;
            ASSERT_EQ(MonthLength(1, m, y), chronoLength + extra) << m << '.' << y;
        }
    }
    // The deliberate difference, shown once: 29 February 2900 is a valid date to the program,
    // but its day number is that of 1 March, because DayNumber follows the Gregorian calendar.
    EXPECT_EQ(MonthLength(29, 2, 2900), 29);
    EXPECT_EQ(DayNumber(29, 2, 2900), ChronoDayNumber(1, 3, 2900));
}

// Before the switch DayNumber counts the Julian calendar (every fourth year leap, no year 0,
// 1 BC leap), from Julian day 0 on 1 January 4713 BC, one number per day with no gap up to
// 4 October 1582. IsLeapYear does not describe those years, so the walk uses the Julian rule.
TEST(Calendar, JulianEraIsContinuous)
{
    auto julianLeap = [](int32_t year) { return (year < 0 ? year + 1 : year) % 4 == 0; };
    static constexpr int32_t lengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    int64_t expected = 0;
    int32_t expectedWeekday = 1; // Julian day 0 was a Monday
    for (int32_t year = -4713; year <= 1582; ++year) {
        if (year == 0)
            continue;
        for (int32_t month = 1; month <= 12; ++month) {
            const int32_t length = lengths[month - 1] + (month == 2 && julianLeap(year) ? 1 : 0);
            for (int32_t day = 1; day <= length; ++day) {
                if (year == 1582 && month == 10 && day > 4)
                    return;
                ASSERT_EQ(DayNumber(day, month, year), expected) << day << '.' << month << '.' << year;
                ASSERT_EQ(Weekday(day, month, year), expectedWeekday) << day << '.' << month << '.' << year;
                ++expected;
                expectedWeekday = (expectedWeekday + 1) % 7;
            }
        }
    }
}

TEST(Calendar, ExtremeYearsStayInRange)
{
    // Far-off years from a damaged record: exact, no overflow, weekday still 0..6.
    for (int32_t year : { INT32_MIN + 1, -5000000, 5000000, INT32_MAX }) {
        const int64_t a = DayNumber(28, 2, year);
        const int64_t b = DayNumber(1, 3, year);
        EXPECT_GE(b - a, 1) << year;
        EXPECT_LE(b - a, 2) << year;
        const int32_t w = Weekday(1, 3, year);
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 6);
    }
}

// The day-number formula as it was first written, in floating point. Its integer form must give
// the same number for every input, also the impossible months and days of a damaged record.
int64_t FloatingDayNumber(int32_t day, int32_t month, int32_t year)
{
    if (year == 0)
        return 0;
    double jy = year < 0 ? static_cast<double>(year) + 1.0 : static_cast<double>(year);
    double jm;
    if (month > 2) {
        jm = static_cast<double>(month) + 1.0;
    } else {
        jy -= 1.0;
        jm = static_cast<double>(month) + 13.0;
    }
    double n = std::floor(365.25 * jy) + std::floor(30.6001 * jm) + static_cast<double>(day) + 1720995.0;
    const int64_t serial = int64_t { day } + 31 * (int64_t { month } + 12 * int64_t { year });
    if (serial >= 588829) {
        const double ja = std::trunc(0.01 * jy);
        n += 2.0 - ja + std::trunc(0.25 * ja);
    }
    return static_cast<int64_t>(n);
}

TEST(Calendar, DayNumberAgreesWithTheFloatingPointFormula)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    // Every day of the years around the calendar switch and of the centuries' edges, where the
    // truncations of the Gregorian correction turn.
    for (const int32_t from : { -4800, -101, 1499, 1899, 1999, 2099, 2399 }) {
        for (int32_t year = from; year <= from + 102; ++year)
            for (int32_t month = 1; month <= 12; ++month)
                for (int32_t day = 1; day <= 31; ++day)
                    ASSERT_EQ(DayNumber(day, month, year), FloatingDayNumber(day, month, year))
                        << day << '.' << month << '.' << year;
    }
    // Any 32-bit values, and the extremes, as a damaged record holds them.
    std::mt19937 random(25);
    std::uniform_int_distribution<int32_t> any(lowest, highest);
    std::uniform_int_distribution<int32_t> near(-40, 40);
    const int32_t extremes[] = { lowest, lowest + 1, -1, 0, 1, 2, 12, 13, highest - 1, highest };
    for (int i = 0; i < 300000; ++i) {
        const auto pick = [&](int32_t plausibleFrom, int32_t plausibleTo) {
            switch (i % 3) {
            case 0:
                return any(random);
            case 1:
                return extremes[static_cast<std::size_t>(random() % std::size(extremes))];
            default:
                return std::uniform_int_distribution<int32_t>(plausibleFrom, plausibleTo)(random)
                    + near(random);
            }
        };
        const int32_t day = pick(1, 31);
        const int32_t month = pick(1, 12);
        const int32_t year = (random() % 2 == 0) ? pick(-5000, 5000) : any(random);
        ASSERT_EQ(DayNumber(day, month, year), FloatingDayNumber(day, month, year))
            << day << '.' << month << '.' << year;
    }
}

TEST(Calendar, NextMonth)
{
    struct Case {
        int32_t month, year, nextMonth, nextYear;
    };
    const Case cases[] = { { 12, 1998, 1, 1999 }, { 1, 1999, 2, 1999 }, { 11, 1998, 12, 1998 },
        { 12, INT32_MAX, 1, INT32_MAX } };
    for (const Case &c : cases) {
        int32_t m = c.month;
        int32_t y = c.year;
        NextMonth(m, y);
        EXPECT_EQ(m, c.nextMonth);
        EXPECT_EQ(y, c.nextYear);
    }
}

TEST(Calendar, NthAndLastWeekdayTable)
{
    struct Case {
        const char *name;
        int32_t weekday, n, month, year, day; // n -1 = last
    };
    const Case cases[] = {
        { "2nd Sunday of May 1998", 1, 2, 5, 1998, 10 },
        { "5th Friday of January 1999", 6, 5, 1, 1999, 29 },
        { "5th Sunday of February 1998", 1, 5, 2, 1998, 0 },
        { "5th Sunday of February 2004 (leap)", 1, 5, 2, 2004, 29 },
        { "1st Saturday of August 1998", 7, 1, 8, 1998, 1 },
        { "any weekday of year 0", 2, 1, 5, 0, 0 },
        { "weekday 0", 0, 1, 5, 1998, 0 },
        { "weekday 8", 8, 1, 5, 1998, 0 },
        { "week number 0", 2, 0, 5, 1998, 0 },
        { "week number 6", 2, 6, 5, 1998, 0 },
        { "month 13", 2, 1, 13, 1998, 0 },
        { "last Monday of May 1998", 2, -1, 5, 1998, 25 },
        { "last Friday of January 1999", 6, -1, 1, 1999, 29 },
        { "last Sunday of February 1998", 1, -1, 2, 1998, 22 },
        { "last weekday 9", 9, -1, 2, 1998, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t got = c.n == -1 ? LastWeekday(c.weekday, c.month, c.year)
                                      : NthWeekday(c.weekday, c.n, c.month, c.year);
        EXPECT_EQ(got, c.day);
    }
}

// Every (weekday, n) of every month of several decades against a plain scan of the month.
TEST(Calendar, NthWeekdayMatchesScanOfTheMonth)
{
    for (int32_t year = 1890; year <= 2110; ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            const int32_t length = MonthLength(1, month, year);
            for (int32_t weekday = 1; weekday <= 7; ++weekday) {
                int32_t seen = 0;
                int32_t last = 0;
                int32_t nth[6] = {};
                for (int32_t day = 1; day <= length; ++day) {
                    if (Weekday(day, month, year) == weekday - 1) {
                        nth[++seen] = day;
                        last = day;
                    }
                }
                for (int32_t n = 1; n <= 5; ++n)
                    ASSERT_EQ(NthWeekday(weekday, n, month, year), n <= seen ? nth[n] : 0)
                        << weekday << ' ' << n << ' ' << month << '.' << year;
                ASSERT_EQ(LastWeekday(weekday, month, year), last);
            }
        }
    }
}

} // namespace
