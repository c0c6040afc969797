// The engine date: DbiDateEncode and DbiDateDecode against <chrono> over every day of years
// 0 to 9999, the refusals, and dates at both ends of that range stored in a table.

#include <gtest/gtest.h>

#include <chrono>

#include "EngineLibrary.h"

using namespace enginetest;

// Walks the calendar with a plain counter beside it: each day must encode to the counter's value
// and decode back to the same year, month and day. The counter owes nothing to the engine, so an
// error made alike in both directions still shows.
TEST(EngineDates, EncodeAndDecodeAreExactInversesOverYears0To9999)
{
    using namespace std::chrono;
    const auto &d = Dbi();
    const sys_days first = year(0) / January / 1;
    const sys_days last = year(9999) / December / 31;
    // Day 1 is 1 January of year 1, so 31 December of year 0 is day 0. Year 0 is a leap year of
    // 366 days, which puts its first day at 0 - 365.
    DBIDATE expected = -365; // 1 January of year 0
    int failures = 0;
    // Stops after five failures, since one wrong rule could otherwise report millions of days.
    for (sys_days day = first; day <= last && failures < 5; day += days(1), ++expected) {
        const year_month_day ymd(day);
        const auto y = static_cast<int16_t>(static_cast<int>(ymd.year()));
        const auto m = static_cast<uint16_t>(static_cast<unsigned>(ymd.month()));
        const auto dd = static_cast<uint16_t>(static_cast<unsigned>(ymd.day()));
        DBIDATE date = 0;
        uint16_t mon = 0, dayOut = 0;
        // Year 0 is a valid result here, so the start value is one that no day in the range
        // decodes to.
        int16_t yearOut = -1;
        const bool ok = d.DbiDateEncode(m, dd, y, &date) == DBIERR_NONE && date == expected
            && d.DbiDateDecode(date, &mon, &dayOut, &yearOut) == DBIERR_NONE && mon == m && dayOut == dd
            && yearOut == y;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << y << "-" << m << "-" << dd << " encoded " << date << " expected " << expected;
        }
    }
    // Years 0 to 9999 have 3652425 days, and -365 + 3652425 = 3652060. A loop that stopped early
    // falls short of this.
    EXPECT_EQ(expected, 3652060) << "every day visited";
}

TEST(EngineDates, KnownDaysAndRefusals)
{
    const auto &d = Dbi();
    struct Known {
        int16_t year;
        uint16_t month, day;
        DBIDATE date;
    };
    const Known known[] = {
        { 1, 1, 1, 1 },
        { 0, 12, 31, 0 },
        { 0, 1, 1, -365 },
        { 0, 2, 29, -306 },
        { 1900, 3, 1, 693655 },
        { 2000, 2, 29, 730179 },
        { 9999, 12, 31, 3652059 },
    };
    for (const Known &k : known) {
        DBIDATE date = 0;
        EXPECT_EQ(d.DbiDateEncode(k.month, k.day, k.year, &date), DBIERR_NONE);
        EXPECT_EQ(date, k.date) << k.year << "-" << k.month << "-" << k.day;
        // The helper DayNumber is held to the same fixed numbers, because the stored dates test
        // relies on it.
        EXPECT_EQ(date, DayNumber(k.year, k.month, k.day));
    }
    struct Bad {
        int16_t year;
        uint16_t month, day;
    };
    // 1900 has no 29 February, being divisible by 100 but not by 400, whereas 2000 has one and is
    // accepted above.
    const Bad bad[] = { { 1999, 2, 29 }, { 1900, 2, 29 }, { 2000, 4, 31 }, { 2000, 0, 1 }, { 2000, 13, 1 },
        { 2000, 1, 0 }, { 2000, 1, 32 }, { -1, 1, 1 }, { 10000, 1, 1 } };
    for (const Bad &b : bad) {
        DBIDATE date = 12345;
        EXPECT_EQ(d.DbiDateEncode(b.month, b.day, b.year, &date), DBIERR_INVALIDPARAM)
            << b.year << "-" << b.month << "-" << b.day;
        EXPECT_EQ(date, 12345) << "nothing stored";
    }
    uint16_t m = 0, dd = 0;
    int16_t y = 0;
    // The first two values lie just outside the valid range of -365 to 3652059; INT32_MIN would
    // overflow in a decoder that subtracted from it before checking.
    EXPECT_EQ(d.DbiDateDecode(-366, &m, &dd, &y), DBIERR_INVALIDPARAM);
    EXPECT_EQ(d.DbiDateDecode(3652060, &m, &dd, &y), DBIERR_INVALIDPARAM);
    EXPECT_EQ(d.DbiDateDecode(INT32_MIN, &m, &dd, &y), DBIERR_INVALIDPARAM);
    EXPECT_EQ(d.DbiDateDecode(1, nullptr, &dd, &y), DBIERR_INVALIDPARAM);
    DBIDATE date = 0;
    EXPECT_EQ(d.DbiDateEncode(1, 1, 2000, nullptr), DBIERR_INVALIDPARAM);
    EXPECT_EQ(d.DbiDateEncode(1, 1, 2000, &date), DBIERR_NONE) << "dates need no running engine";
}

TEST(EngineDates, StoredDatesOfYear0And9999ComeBack)
{
    zztest::TempFolder folder;
    const std::vector<int64_t> stored = { DayNumber(0, 1, 1), DayNumber(0, 2, 29), DayNumber(0, 12, 31),
        DayNumber(1, 1, 1), DayNumber(9999, 12, 31) };
    std::vector<pxwriter::Row> rows;
    for (const int64_t day : stored)
        rows.push_back({ day });
    WriteTable(folder / "dates.db", { { "When", 'D', 4 } }, rows);
    Session s(folder.Path());
    hDBICur cur = s.Open("dates.db");
    std::vector<int32_t> read = ReadInts(cur, 1);
    // Stops here on a mismatch, because the loop uses the row number as an index into the arrays
    // of five expected values.
    ASSERT_EQ(read.size(), stored.size());
    const int16_t years[] = { 0, 0, 0, 1, 9999 };
    const uint16_t months[] = { 1, 2, 12, 1, 12 };
    const uint16_t days[] = { 1, 29, 31, 1, 31 };
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i], stored[i]);
        uint16_t m = 0, dd = 0;
        int16_t y = -1;
        ASSERT_EQ(Dbi().DbiDateDecode(read[i], &m, &dd, &y), DBIERR_NONE);
        EXPECT_EQ(y, years[i]);
        EXPECT_EQ(m, months[i]);
        EXPECT_EQ(dd, days[i]);
    }
}
