/*
 * Checks ReminderDate, TableDate and Clock through their public calls, with literal dates as the
 * expected results. ReminderDate is driven through Init, Set, ordering and discarding, and
 * ExpectDate compares the three parts each time. Only the last test depends on the real clock,
 * which it brackets with two readings of its own.
 */
#include "reminder/ReminderDate.h"
#include "reminder/Clock.h"
#include "reminder/TableDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct Expected {
    int32_t day, month, year;
};

void ExpectDate(const ReminderDate &date, Expected e)
{
    EXPECT_EQ(date.Day(), e.day);
    EXPECT_EQ(date.Month(), e.month);
    EXPECT_EQ(date.Year(), e.year);
}

TEST(ReminderDate, FreshValueIsFirstJanuaryWithoutYear)
{
    ReminderDate date;
    ExpectDate(date, { 1, 1, -1 });
}

TEST(ReminderDate, InitAndSetTable)
{
    struct Case {
        const char *name;
        bool useInit;
        int32_t day, month, year;
        bool clamp;
        Expected expected; // starting from 15 June 2003
    };
    // Set leaves a part as it was when the new one is out of range, while Init turns a year of 0
    // or below into -1. Clamping uses the month that results: Set(31, 13, 1998) on 15 June 2003
    // keeps June, so day 31 becomes 30. Without a year, February may have 29 days. The year 2900
    // counts as leap here, though the Gregorian rule gives it 28 days in February.
    const Case cases[] = {
        { "29 Feb 1999 clamped", false, 29, 2, 1999, true, { 28, 2, 1999 } },
        { "29 Feb 1999 unclamped", false, 29, 2, 1999, false, { 29, 2, 1999 } },
        { "31 Apr 1998 clamped", false, 31, 4, 1998, true, { 30, 4, 1998 } },
        { "Set year 0 keeps the year", false, 4, 7, 0, false, { 4, 7, 2003 } },
        { "Set month 13 keeps the month", false, 31, 13, 1998, true, { 30, 6, 1998 } },
        { "Set day 0 has no lower bound", false, 0, 5, 2003, true, { 0, 5, 2003 } },
        { "Init year 0 means no year", true, 4, 7, 0, false, { 4, 7, -1 } },
        { "Init year -5 means no year", true, 4, 7, -5, false, { 4, 7, -1 } },
        { "Init without year keeps 29 Feb", true, 29, 2, 0, true, { 29, 2, -1 } },
        { "Init without year clamps 30 Feb", true, 30, 2, 0, true, { 29, 2, -1 } },
        { "Init month 0 keeps the month", true, 31, 0, 1998, true, { 30, 6, 1998 } },
        { "Init leap 2900 by the program's rule", true, 30, 2, 2900, true, { 29, 2, 2900 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderDate date;
        date.Init(15, 6, 2003, false);
        if (c.useInit)
            date.Init(c.day, c.month, c.year, c.clamp);
        else
            date.Set(c.day, c.month, c.year, c.clamp);
        ExpectDate(date, c.expected);
    }
}

TEST(ReminderDate, DiscardOrderAndDayNumber)
{
    // The days and months run against the order on purpose: 10 March is before 9 April, and 9
    // April 1999 before 1 January 2000, so comparing days or months ahead of years would fail.
    ReminderDate a;
    a.Init(10, 3, 1999, false);
    ReminderDate b;
    b.Init(9, 4, 1999, false);
    ReminderDate c;
    c.Init(1, 1, 2000, false);
    EXPECT_TRUE(ReminderDate::IsBefore(a, b));
    EXPECT_TRUE(ReminderDate::IsBefore(b, c));
    EXPECT_FALSE(ReminderDate::IsBefore(b, a));
    EXPECT_FALSE(ReminderDate::IsBefore(a, a));
    EXPECT_EQ(c.DayNumber(), 2451545);

    ReminderDate undated;
    undated.Init(5, 5, 0, false);
    EXPECT_TRUE(ReminderDate::IsBefore(undated, a)) << "no year sorts before every year";

    // Discarding overwrites the year alone; day and month stay readable.
    a.MarkDiscarded();
    EXPECT_EQ(a.Year(), ReminderDate::DiscardedYear);
    EXPECT_EQ(a.Month(), 3);
    EXPECT_EQ(a.Day(), 10);
}

TEST(TableDate, DefaultIsBlankAndOnlyTheClockKnowsToday)
{
    EXPECT_EQ(TableDate(), TableDate(0, 0, 0));
    EXPECT_EQ(Clock::Fixed(TableDate(1998, 12, 25)).Today(), TableDate(1998, 12, 25));
    EXPECT_TRUE(Clock::Fixed(TableDate(1998, 12, 25)).IsFixed());
    EXPECT_FALSE(Clock::Local().IsFixed());

    // Read the system clock on both sides, so that a run across midnight still has a match.
    auto local = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm {};
        localtime_r(&now, &tm);
        return TableDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    };
    const TableDate before = local();
    const TableDate today = Clock::Local().Today();
    // Starts from another day, so a SetToday that did nothing would be noticed.
    TableDate given(1998, 12, 25);
    given.SetToday();
    const TableDate after = local();
    EXPECT_TRUE(today == before || today == after);
    EXPECT_TRUE(given == before || given == after);
}

} // namespace
