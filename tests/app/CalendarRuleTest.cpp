// Which recurrence rule states an event's days: the program's own days over two years (from its
// date rules), and the rule libical must expand to exactly those days, or none.

#include "app/CalendarRule.h"
#include "reminder/DateRules.h"
#include "zizoridev/list/DaySpan.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

EventRecord Record(int16_t repeat, const TableDate &date, int16_t weekDay = 0, int16_t weekNumber = 0)
{
    EventRecord record;
    record.RepeatKind = repeat;
    record.EventDate = date;
    record.WeekDay = weekDay;
    record.WeekNumber = weekNumber;
    return record;
}

// The days the record falls on from 1 January 2027 to 31 December 2028, by the date rules.
std::vector<TableDate> DaysOf(const EventRecord &record)
{
    std::vector<TableDate> days;
    OccurrenceEntries entries {};
    for (TableDate day(2027, 1, 1); day.Year() < 2029; day = DayAfter(day)) {
        const int count = ApplyDateRules(record, ScanWindow(day), entries);
        for (int i = 0; i < count; ++i) {
            if (entries[static_cast<std::size_t>(i)].kind == OccurrenceToday)
                days.push_back(day);
        }
    }
    return days;
}

} // namespace

TEST(CalendarRule, StatesTheProgramsDaysWhereRfc5545Can)
{
    const struct {
        const char *name;
        EventRecord record;
        const char *rule;
    } cases[] = {
        { "yearly", Record(RepeatYearlyOnDate, { 1990, 3, 10 }),
            "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=10;UNTIL=20280310" },
        { "29 February, the 28th in common years", Record(RepeatYearlyOnDate, { 1992, 2, 29 }),
            "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1;UNTIL=20280229" },
        { "monthly", Record(RepeatMonthlyOnDate, { 2020, 1, 15 }),
            "FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20281215" },
        { "the 31st, every month's last day", Record(RepeatMonthlyOnDate, { 2020, 1, 31 }),
            "FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20281231" },
        { "the 30th, or February's last day", Record(RepeatMonthlyOnDate, { 2020, 1, 30 }),
            "FREQ=MONTHLY;BYMONTHDAY=30,-1;BYSETPOS=1;UNTIL=20281230" },
        { "the 29th", Record(RepeatMonthlyOnDate, { 2020, 1, 29 }),
            "FREQ=MONTHLY;BYMONTHDAY=29,-1;BYSETPOS=1;UNTIL=20281229" },
        { "last day", Record(RepeatMonthlyLastDay, { 2020, 1, 31 }),
            "FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20281231" },
        { "2nd Sunday of May", Record(RepeatYearlyNthWeekday, { 2000, 5, 14 }, 1, 2),
            "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU;UNTIL=20280514" },
        { "last Monday of May", Record(RepeatYearlyLastWeekday, { 2000, 5, 29 }, 2),
            "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO;UNTIL=20280529" },
        { "5th Saturday", Record(RepeatMonthlyNthWeekday, { 2020, 1, 1 }, 7, 5),
            "FREQ=MONTHLY;BYDAY=5SA;UNTIL=20281230" },
        { "last Friday", Record(RepeatMonthlyLastWeekday, { 2020, 1, 31 }, 6),
            "FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20281229" },
        { "weekly", Record(RepeatWeekly, { 2020, 1, 6 }, 2), "FREQ=WEEKLY;BYDAY=MO;UNTIL=20281225" },
        // Friday 3 January 2020 is a Friday: a plain fortnight in step with it.
        { "fortnight in step", Record(RepeatFortnightly, { 2020, 1, 3 }, 6),
            "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR;UNTIL=20281222" },
        // A Monday date for Thursdays: the 2nd and 4th of every month, never a fortnight.
        { "fortnight out of step", Record(RepeatFortnightly, { 2020, 1, 6 }, 5),
            "FREQ=MONTHLY;BYDAY=2TH,4TH;UNTIL=20281228" },
    };
    for (const auto &c : cases) {
        const std::vector<TableDate> days = DaysOf(c.record);
        ASSERT_GE(days.size(), 2u) << c.name;
        EXPECT_EQ(RecurrenceRuleOfDays(c.record, days).value_or("(dates)"), c.rule) << c.name;
    }
}

TEST(CalendarRule, LeavesDaysNoRuleGivesToDates)
{
    const EventRecord monthly = Record(RepeatMonthlyOnDate, { 2020, 1, 15 });
    std::vector<TableDate> days = DaysOf(monthly);
    // One day fewer, one day more, or a single day: no rule, the days are written out.
    std::vector<TableDate> gap = days;
    gap.erase(gap.begin() + 5);
    EXPECT_FALSE(RecurrenceRuleOfDays(monthly, gap));
    std::vector<TableDate> extra = days;
    extra.insert(extra.begin() + 1, TableDate(2027, 1, 16));
    EXPECT_FALSE(RecurrenceRuleOfDays(monthly, extra));
    EXPECT_FALSE(RecurrenceRuleOfDays(monthly, { days.front() }));
    // A one-off event, and a weekday rule without a weekday, have no rule to try.
    EXPECT_FALSE(RecurrenceRuleOfDays(Record(RepeatOnce, { 2027, 1, 15 }), days));
    EXPECT_FALSE(RecurrenceRuleOfDays(
        Record(RepeatWeekly, { 2027, 1, 4 }, 0), DaysOf(Record(RepeatWeekly, { 2027, 1, 4 }, 2))));
}
