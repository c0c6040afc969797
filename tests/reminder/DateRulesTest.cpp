/*
 * Checks which occurrences and advance notices ApplyDateRules yields for one event record on one
 * requested day. Tables of RuleCase feed Check, which builds a ScanWindow for the day, runs the
 * rules and compares kind, date and order of the entries with the expected list. The records
 * shared by several tables are constants, and a case that needs a variation works on a copy. The
 * last test drops the tables: it feeds randomly filled records and days to the same call and
 * asserts only properties that must hold for whatever input comes.
 */
#include "RuleRecords.h"

#include "reminder/DateRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One entry the rules should write. It has no notice date, because Check derives that from the
// requested day.
struct Expected {
    OccurrenceKind kind;
    int32_t day, month, year; // the occurrence
};

// The order of expected matters, since entries are compared index by index: an occurrence on the
// day comes before the notice of a later one. An empty list means that the record shows nothing on
// that day.
struct RuleCase {
    const char *name;
    EventRecord record;
    int32_t day, month, year; // the requested day
    std::vector<Expected> expected;
};

constexpr auto Today = OccurrenceToday;
constexpr auto Notice = OccurrenceNotice;

// Turns the first count entries into text for a failure message, for example "notice 10.3.1999; ".
// The array is indexed directly, so count must not exceed its size.
std::string Describe(const OccurrenceEntries &entries, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        const OccurrenceEntry &e = entries[static_cast<std::size_t>(i)];
        s += (e.kind == OccurrenceToday           ? "today "
                     : e.kind == OccurrenceNotice ? "notice "
                                                  : "empty ")
            + std::to_string(e.occurrence.Day()) + "." + std::to_string(e.occurrence.Month()) + "."
            + std::to_string(e.occurrence.Year()) + "; ";
    }
    return s;
}

// Runs one case. A failed ASSERT here returns from this helper only, so the caller's loop still
// goes on to the remaining cases, and the trace puts the case name and day on each failure.
void Check(const RuleCase &c)
{
    SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.day) + "." + std::to_string(c.month) + "."
        + std::to_string(c.year));
    OccurrenceEntries entries;
    // Leftovers of an earlier record must not survive.
    entries.fill(OccurrenceEntry { {}, {}, OccurrenceToday });
    // TableDate takes year, month, day, while the case tables and Rule are written day, month,
    // year.
    const int count = ApplyDateRules(c.record, ScanWindow(TableDate(c.year, c.month, c.day)), entries);
    // The count has to match before the loop below may pair entries with expectations by index.
    // The text from Describe is added only when the assertion fails.
    ASSERT_EQ(count, static_cast<int>(c.expected.size())) << Describe(entries, count);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const OccurrenceEntry &e = entries[i];
        const Expected &x = c.expected[i];
        EXPECT_EQ(e.kind, x.kind) << i;
        EXPECT_EQ(e.occurrence.Day(), x.day) << i;
        EXPECT_EQ(e.occurrence.Month(), x.month) << i;
        EXPECT_EQ(e.occurrence.Year(), x.year) << i;
        // The notice date is the day on which the notice is shown, not the first day of the notice
        // period. For the birthday requested on 1.3.1999 it is 1.3.1999, although notices began on
        // 24.2.1999.
        if (e.kind == OccurrenceNotice) {
            EXPECT_EQ(e.notice.Day(), c.day);
            EXPECT_EQ(e.notice.Month(), c.month);
            EXPECT_EQ(e.notice.Year(), c.year);
        } else {
            EXPECT_EQ(e.notice, ReminderDate {}) << "a day's event carries no notice date";
        }
    }
    // Slots behind the result must read as empty. The array went in full of Today entries, so this
    // holds only if the rules clear it themselves.
    for (std::size_t i = c.expected.size(); i < entries.size(); ++i)
        ASSERT_EQ(entries[i].kind, OccurrenceEmpty) << i;
}

// The arguments of Rule are kind, day, month, year, then weekday and week number where the rule
// uses them. Weekdays run from 1 for Sunday to 7 for Saturday, so "6, 5" is the fifth Friday.
const EventRecord feb29 = Rule(RepeatYearlyOnDate, 29, 2, 1996);
const EventRecord monthly31 = Rule(RepeatMonthlyOnDate, 31, 1, 1998);
const EventRecord fifthFridayJanuary = Rule(RepeatYearlyNthWeekday, 1, 1, 1990, 6, 5);
const EventRecord lastMondayMay = Rule(RepeatYearlyLastWeekday, 1, 5, 1990, 2);
// The lead of one week equals the repeat interval, so every Monday inside the series gives two
// entries: the day itself and the notice of the next Monday, seven days on.
const EventRecord mondays = WithNotice(Rule(RepeatWeekly, 1, 3, 1999, 2), NoticeWeeks, 1);
const EventRecord birthday = WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeWeeks, 2);
// Early January with a 14-day lead puts part of the notice period into December, so the rules have
// to look at the following year's candidate.
const EventRecord fifthJanuary = WithNotice(Rule(RepeatYearlyOnDate, 5, 1, 1980), NoticeDays, 14);
const EventRecord nextYear = WithNotice(Rule(RepeatYearlyOnDate, 5, 1, 2000), NoticeDays, 14);
// 2 January 1998 is itself a Friday, so the series runs every 14 days from it: 2, 16 and 30
// January, then 13 and 27 February.
const EventRecord fridays = WithNotice(Rule(RepeatFortnightly, 2, 1, 1998, 6), NoticeDays, 14);
// 3 January 1998 is a Saturday, so there is no Friday to count from and the rule falls back to the
// 2nd and 4th Friday of each month, here the 9th and the 23rd.
const EventRecord offBeatFridays = Rule(RepeatFortnightly, 3, 1, 1998, 6);
// The 15th plays no part in choosing the day; the date only says when the series starts.
const EventRecord lastDay = WithNotice(Rule(RepeatMonthlyLastDay, 15, 6, 1990), NoticeDays, 3);

// Covers each repeat rule on days that match and, for many, on nearby days that must not. A day of
// the month that is too large moves back to the month's last day, so the 31st falls on 30 April. A
// weekday that the month lacks is not moved: January 2000 has no fifth Friday and shows nothing.
TEST(DateRules, RepeatRules)
{
    const RuleCase cases[] = {
        { "yearly 29 Feb in a common year", feb29, 28, 2, 1999, { { Today, 28, 2, 1999 } } },
        { "yearly 29 Feb in a leap year", feb29, 29, 2, 2000, { { Today, 29, 2, 2000 } } },
        { "yearly 29 Feb, not on the 28th of a leap year", feb29, 28, 2, 2000, {} },
        { "monthly 31st in April", monthly31, 30, 4, 1998, { { Today, 30, 4, 1998 } } },
        { "monthly 31st in February", monthly31, 28, 2, 1999, { { Today, 28, 2, 1999 } } },
        { "monthly 31st in December", monthly31, 31, 12, 1998, { { Today, 31, 12, 1998 } } },
        { "monthly 31st, not on the 30th of May", monthly31, 30, 5, 1998, {} },
        { "5th Friday of January 1999", fifthFridayJanuary, 29, 1, 1999, { { Today, 29, 1, 1999 } } },
        { "January 2000 has four Fridays", fifthFridayJanuary, 28, 1, 2000, {} },
        { "last Monday of May 1998", lastMondayMay, 25, 5, 1998, { { Today, 25, 5, 1998 } } },
        { "last Monday of May, not the 4th of 1998", lastMondayMay, 18, 5, 1998, {} },
        { "monthly 2nd Tuesday", Rule(RepeatMonthlyNthWeekday, 1, 1, 1990, 3, 2), 9, 3, 1999,
            { { Today, 9, 3, 1999 } } },
        { "monthly 5th Tuesday where there is one", Rule(RepeatMonthlyNthWeekday, 1, 1, 1990, 3, 5), 30, 3,
            1999, { { Today, 30, 3, 1999 } } },
        { "monthly last Sunday", Rule(RepeatMonthlyLastWeekday, 1, 1, 1990, 1), 28, 2, 1999,
            { { Today, 28, 2, 1999 } } },
        { "last day, year end", lastDay, 31, 12, 1998, { { Today, 31, 12, 1998 } } },
        { "last day, leap February", lastDay, 29, 2, 2000, { { Today, 29, 2, 2000 } } },
        { "last day, notice of next month's", lastDay, 28, 1, 1999, { { Notice, 31, 1, 1999 } } },
        { "last day, notice of February's", lastDay, 26, 2, 1999, { { Notice, 28, 2, 1999 } } },
        { "weekly Monday, first of March", mondays, 1, 3, 1999,
            { { Today, 1, 3, 1999 }, { Notice, 8, 3, 1999 } } },
        { "weekly Monday, fifth of March and notice of April's first", mondays, 29, 3, 1999,
            { { Today, 29, 3, 1999 }, { Notice, 5, 4, 1999 } } },
        { "weekly Monday, Tuesday", mondays, 30, 3, 1999, { { Notice, 5, 4, 1999 } } },
        { "fortnightly in step", fridays, 16, 1, 1998, { { Today, 16, 1, 1998 }, { Notice, 30, 1, 1998 } } },
        { "fortnightly, the 5th Friday and next month's", fridays, 30, 1, 1998,
            { { Today, 30, 1, 1998 }, { Notice, 13, 2, 1998 } } },
        { "fortnightly, off week", fridays, 9, 1, 1998, { { Notice, 16, 1, 1998 } } },
        { "fortnightly, February", fridays, 13, 2, 1998,
            { { Today, 13, 2, 1998 }, { Notice, 27, 2, 1998 } } },
        { "fortnightly from a non-Friday: 2nd Friday", offBeatFridays, 9, 1, 1998,
            { { Today, 9, 1, 1998 } } },
        { "fortnightly from a non-Friday: not the 3rd", offBeatFridays, 16, 1, 1998, {} },
        { "fortnightly from a non-Friday: 4th Friday", offBeatFridays, 23, 1, 1998,
            { { Today, 23, 1, 1998 } } },
        { "fortnightly from a non-Friday: not the 5th", offBeatFridays, 30, 1, 1998, {} },
        { "one date, its day", Rule(RepeatOnce, 10, 3, 1999), 10, 3, 1999, { { Today, 10, 3, 1999 } } },
        { "one date, a year later", Rule(RepeatOnce, 10, 3, 1999), 10, 3, 2000, {} },
        { "kind 0 reads as one date", Rule(0, 10, 3, 1999), 10, 3, 1999, { { Today, 10, 3, 1999 } } },
        { "kind 0 does not repeat", Rule(0, 10, 3, 1999), 10, 3, 2000, {} },
        { "kind 11 reads as one date", Rule(11, 10, 3, 1999), 10, 3, 1999, { { Today, 10, 3, 1999 } } },
        { "kind -3 reads as one date", Rule(-3, 10, 3, 1999), 10, 3, 1999, { { Today, 10, 3, 1999 } } },
    };
    for (const RuleCase &c : cases)
        Check(c);
}

// A notice is due when the occurrence lies 1 to lead days after the requested day. Two weeks are
// 14 days, so the birthday on 10 March 1999 is announced from 24 February to 9 March and not on
// the day itself.
TEST(DateRules, NoticeWindow)
{
    // A long lead does not add candidates; a monthly rule looks at the requested month and the
    // next one only. With 40 days of lead on 25 January 1999, 1 February is announced, but 1 March
    // is not, although it is just 35 days away. The yearly case with 60 weeks, or 420 days,
    // reaches 10 March 2000, which is 403 days ahead.
    const RuleCase cases[] = {
        { "birthday, 15 days ahead", birthday, 23, 2, 1999, {} },
        { "birthday, first notice day", birthday, 24, 2, 1999, { { Notice, 10, 3, 1999 } } },
        { "birthday, notice across the month end", birthday, 1, 3, 1999, { { Notice, 10, 3, 1999 } } },
        { "birthday, last notice day", birthday, 9, 3, 1999, { { Notice, 10, 3, 1999 } } },
        { "birthday, the day itself has no notice", birthday, 10, 3, 1999, { { Today, 10, 3, 1999 } } },
        { "birthday, the day after", birthday, 11, 3, 1999, {} },
        { "across the year end", fifthJanuary, 28, 12, 1998, { { Notice, 5, 1, 1999 } } },
        { "days unit", WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeDays, 2), 8, 3, 1999,
            { { Notice, 10, 3, 1999 } } },
        { "days unit, one day too early", WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeDays, 2), 7,
            3, 1999, {} },
        { "unknown unit counts days", WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), 0, 2), 7, 3, 1999,
            {} },
        { "lead 0", WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeDays, 0), 9, 3, 1999, {} },
        { "negative lead", WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeWeeks, -2), 9, 3, 1999,
            {} },
        { "notice off",
            [] {
                // Works on a copy because birthday is shared by other cases. The two-week lead
                // stays set, and 9 March would otherwise be its last notice day, so only the
                // switch can silence it.
                EventRecord r = birthday;
                r.RemindOn = 0;
                return r;
            }(),
            9, 3, 1999, {} },
        { "a yearly notice reaches one year ahead, no further",
            WithNotice(Rule(RepeatYearlyOnDate, 10, 3, 1960), NoticeWeeks, 60), 1, 2, 1999,
            { { Notice, 10, 3, 1999 }, { Notice, 10, 3, 2000 } } },
        { "one-date event announced in the year before",
            WithNotice(Rule(RepeatOnce, 5, 1, 1999), NoticeDays, 14), 28, 12, 1998,
            { { Notice, 5, 1, 1999 } } },
        { "monthly 31st, next month's candidate clamped too",
            WithNotice(Rule(RepeatMonthlyOnDate, 31, 1, 1990), NoticeDays, 35), 29, 3, 1999,
            { { Notice, 31, 3, 1999 }, { Notice, 30, 4, 1999 } } },
        { "monthly notice of next month only",
            WithNotice(Rule(RepeatMonthlyOnDate, 1, 1, 1990), NoticeDays, 40), 25, 1, 1999,
            { { Notice, 1, 2, 1999 } } },
    };
    for (const RuleCase &c : cases)
        Check(c);
}

// Both ends of a series are inclusive, and an occurrence outside them loses its notice as well.
// Durations are turned into whole days: 3 months are 3 * 30.4 = 91.2, cut to 91, which leads from
// 31 January to 2 May 1998.
TEST(DateRules, SeriesStartAndEnd)
{
    // 2 May 1998 is a Saturday (7); 1 March 1999 a Monday (2).
    const EventRecord threeMonths = EndingAfter(Rule(RepeatWeekly, 31, 1, 1998, 7), DurationMonths, 3);
    // 2 * 365.25 = 730.5 is cut to 730 days, which leads from 1 January 1998 exactly to 1 January
    // 2000. Rounding up would move the end to 2 January.
    const EventRecord twoYears = EndingAfter(Rule(RepeatYearlyOnDate, 1, 1, 1998), DurationYears, 2);
    // The end is 14 days after 1 March and still belongs to the series, so two weeks hold three
    // Mondays: the 1st, 8th and 15th.
    const EventRecord twoWeeks = EndingAfter(Rule(RepeatWeekly, 1, 3, 1999, 2), DurationWeeks, 2);
    const EventRecord monthly15 = Rule(RepeatMonthlyOnDate, 15, 1, 1999);
    // Lies before the 15th on purpose of the three end units: ending on the date itself drops 15
    // June, the end of the month keeps it but drops 15 July, and the end of the year keeps 15
    // December.
    const TableDate june10(1999, 6, 10);
    // The start can suppress a notice too: on 28 December 1998, 5 January 1999 is only 8 days away
    // but lies before the series starts in 2000. The negative duration of the kind 11 case puts
    // the end at 3 March 1999, a week before the event's own date, which is why nothing is shown.
    const RuleCase cases[] = {
        { "planned for next year: not before", nextYear, 5, 1, 1999, {} },
        { "planned for next year: the year before has no candidate", nextYear, 28, 12, 1998, {} },
        { "planned for next year: announced", nextYear, 28, 12, 1999, { { Notice, 5, 1, 2000 } } },
        { "planned for next year: first occurrence", nextYear, 5, 1, 2000, { { Today, 5, 1, 2000 } } },
        { "weekly series starts on its date", Rule(RepeatWeekly, 17, 3, 1999, 4), 10, 3, 1999, {} },
        { "3 months from 31 Jan end on 2 May, which stays", threeMonths, 2, 5, 1998,
            { { Today, 2, 5, 1998 } } },
        { "3 months from 31 Jan: 9 May is past the end", threeMonths, 9, 5, 1998, {} },
        { "2 years from 1 Jan 1998 end on 1 Jan 2000", twoYears, 1, 1, 2000, { { Today, 1, 1, 2000 } } },
        { "2 years: 2001 is past the end", twoYears, 1, 1, 2001, {} },
        { "unknown duration unit counts years", EndingAfter(Rule(RepeatYearlyOnDate, 1, 1, 1998), 9, 2), 1, 1,
            2000, { { Today, 1, 1, 2000 } } },
        { "2 weeks from 1 Mar end on the 15th", twoWeeks, 15, 3, 1999, { { Today, 15, 3, 1999 } } },
        { "2 weeks: the 22nd is past the end", twoWeeks, 22, 3, 1999, {} },
        { "end date itself", EndingAt(monthly15, EndOnDate, june10), 15, 5, 1999,
            { { Today, 15, 5, 1999 } } },
        { "end date itself: June 15 is past", EndingAt(monthly15, EndOnDate, june10), 15, 6, 1999, {} },
        { "end of the end date's month", EndingAt(monthly15, EndOfMonth, june10), 15, 6, 1999,
            { { Today, 15, 6, 1999 } } },
        { "end of the month: July is past", EndingAt(monthly15, EndOfMonth, june10), 15, 7, 1999, {} },
        { "end of the end date's year", EndingAt(monthly15, EndOfYear, june10), 15, 12, 1999,
            { { Today, 15, 12, 1999 } } },
        { "end of the year: 2000 is past", EndingAt(monthly15, EndOfYear, june10), 15, 1, 2000, {} },
        { "unknown end unit is the end of the year", EndingAt(monthly15, 7, june10), 15, 1, 2000, {} },
        { "end date without a year is no end", EndingAt(monthly15, EndOnDate, TableDate(0, 0, 0)), 15, 6,
            2050, { { Today, 15, 6, 2050 } } },
        { "unknown end kind never ends",
            [&] {
                // Only the kind of end is changed; the end date in June 1999 stays in the record
                // and must have no effect in 2050.
                EventRecord r = EndingAt(monthly15, EndOnDate, june10);
                r.EndKind = 5;
                return r;
            }(),
            15, 6, 2050, { { Today, 15, 6, 2050 } } },
        { "the notice of an occurrence past the end is dropped",
            WithNotice(EndingAt(monthly15, EndOnDate, june10), NoticeDays, 5), 12, 6, 1999, {} },
        { "one date ignores its end",
            EndingAt(Rule(RepeatOnce, 10, 3, 1999), EndOnDate, TableDate(1999, 1, 1)), 10, 3, 1999,
            { { Today, 10, 3, 1999 } } },
        // Other unknown kinds read as one date, but only kind 1 is free of the series end.
        { "kind 0 keeps its end", EndingAt(Rule(0, 10, 3, 1999), EndOnDate, TableDate(1999, 1, 1)), 10, 3,
            1999, {} },
        { "kind 11 keeps its end", EndingAfter(Rule(11, 10, 3, 1999), DurationWeeks, -1), 10, 3, 1999, {} },
        { "kind -3 keeps its end", EndingAt(Rule(-3, 10, 3, 1999), EndOfMonth, TableDate(1999, 2, 1)), 10, 3,
            1999, {} },
        { "fallback year stands in", WithFallbackYear(Rule(RepeatOnce, 10, 3, 0), 1997), 10, 3, 1997,
            { { Today, 10, 3, 1997 } } },
        { "fallback year, another year", WithFallbackYear(Rule(RepeatOnce, 10, 3, 0), 1997), 10, 3, 1998,
            {} },
        { "no year at all never falls", Rule(RepeatOnce, 10, 3, 0), 10, 3, 1997, {} },
        { "no year at all is never announced", WithNotice(Rule(RepeatOnce, 10, 3, 0), NoticeDays, 5), 8, 3,
            1997, {} },
        { "fallback ignored when the date has a year", WithFallbackYear(Rule(RepeatOnce, 10, 3, 1999), 1997),
            10, 3, 1999, { { Today, 10, 3, 1999 } } },
        { "yearly without any year repeats from the start", Rule(RepeatYearlyOnDate, 10, 3, 0), 10, 3, 1850,
            { { Today, 10, 3, 1850 } } },
        { "yearly starting with the fallback year",
            WithFallbackYear(Rule(RepeatYearlyOnDate, 10, 3, 0), 1997), 10, 3, 1996, {} },
    };
    for (const RuleCase &c : cases)
        Check(c);
}

// Impossible dates, weekdays, week numbers and windows give no entries instead of being corrected.
// The extreme years also exercise the arithmetic, since a yearly rule looks at the year after the
// requested one and INT32_MAX has no successor. The last case is the exception that does yield an
// entry: 2 January of year 2 is three days after 30 December of year 1.
TEST(DateRules, ImplausibleRecordsAndWindowsYieldNothing)
{
    const RuleCase cases[] = {
        { "blank EventDate", Rule(RepeatMonthlyLastDay, 0, 0, 0), 31, 3, 1999, {} },
        { "EventDate month 13", Rule(RepeatMonthlyLastDay, 1, 13, 1990), 31, 3, 1999, {} },
        { "EventDate day 0", Rule(RepeatMonthlyLastDay, 0, 3, 1990), 31, 3, 1999, {} },
        { "EventDate day 32", Rule(RepeatMonthlyOnDate, 32, 3, 1990), 31, 3, 1999, {} },
        { "weekly on weekday 0", WithNotice(Rule(RepeatWeekly, 1, 1, 1990, 0), NoticeDays, 7), 1, 3, 1999,
            {} },
        { "weekly on weekday 8", WithNotice(Rule(RepeatWeekly, 1, 1, 1990, 8), NoticeDays, 7), 1, 3, 1999,
            {} },
        { "fortnightly on weekday 0", Rule(RepeatFortnightly, 1, 1, 1990, 0), 1, 3, 1999, {} },
        { "monthly week number 0",
            WithNotice(Rule(RepeatMonthlyNthWeekday, 1, 1, 1990, 2, 0), NoticeDays, 40), 1, 3, 1999, {} },
        { "monthly week number 6", Rule(RepeatMonthlyNthWeekday, 1, 1, 1990, 2, 6), 1, 3, 1999, {} },
        { "yearly weekday -1", Rule(RepeatYearlyLastWeekday, 1, 3, 1990, -1), 29, 3, 1999, {} },
        { "monthly last weekday 9", Rule(RepeatMonthlyLastWeekday, 1, 3, 1990, 9), 31, 3, 1999, {} },
        { "requested 31 April", Rule(RepeatOnce, 31, 4, 1998), 31, 4, 1998, {} },
        { "requested month 13", Rule(RepeatMonthlyOnDate, 1, 1, 1998), 1, 13, 1998, {} },
        { "requested year 0", Rule(RepeatMonthlyOnDate, 1, 1, 1998), 1, 1, 0, {} },
        { "requested in the last representable year", Rule(RepeatYearlyOnDate, 1, 1, 1998), 1, 1, INT32_MAX,
            {} },
        { "huge base year", EndingAfter(Rule(RepeatYearlyOnDate, 1, 1, INT32_MAX), DurationYears, 32767), 1,
            1, 1999, {} },
        { "far past base year with an end",
            EndingAfter(Rule(RepeatMonthlyOnDate, 1, 1, INT32_MIN), DurationYears, -32768), 1, 1, 1999, {} },
        // Year 1 marks a discarded candidate: nothing in it is shown, neither the day nor a notice.
        { "a candidate in year 1 is never shown", Rule(RepeatYearlyOnDate, 6, 1, 1), 6, 1, 1, {} },
        { "a one-date event in year 1 is never shown", Rule(RepeatOnce, 6, 1, 1), 6, 1, 1, {} },
        { "no notice of a candidate in year 1", WithNotice(Rule(RepeatYearlyOnDate, 6, 1, 1), NoticeDays, 3),
            4, 1, 1, {} },
        { "the candidate of year 2 is still announced in year 1",
            WithNotice(Rule(RepeatYearlyOnDate, 2, 1, 1), NoticeDays, 3), 30, 12, 1,
            { { Notice, 2, 1, 2 } } },
    };
    for (const RuleCase &c : cases)
        Check(c);
}

} // namespace

namespace {

// Records of arbitrary bytes (as a damaged table could deliver) and arbitrary requested dates:
// never undefined behaviour (the sanitizers watch), at most twelve entries, and every entry
// consistent with the requested day.
TEST(DateRules, ArbitraryRecordsStayWithinBounds)
{
    // The fixed seed makes a failure repeatable with the same build. Another standard library may
    // map the same raw numbers to other ranges, because uniform_int_distribution is not specified
    // down to its results.
    std::mt19937 random(99);
    auto any32 = [&] { return static_cast<int32_t>(random()); };
    auto near
        = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
    // One draw in four takes any 32-bit value, the others stay between lo and hi, both included.
    // The bounds passed below mostly reach just past the valid range, such as months 0 to 13, so
    // the edges come up often.
    auto field = [&](int32_t lo, int32_t hi) { return (random() % 4 == 0) ? any32() : near(lo, hi); };
    int withEntries = 0;
    for (int i = 0; i < 20000; ++i) {
        EventRecord r;
        // Writing the raw bytes is possible only while EventRecord stays a plain, trivially
        // copyable struct. Fields not assigned below, among them RemindOn, RemindCount and
        // EndCount, keep these random bytes.
        auto *bytes = reinterpret_cast<unsigned char *>(&r);
        for (std::size_t b = 0; b < sizeof r; ++b)
            bytes[b] = static_cast<unsigned char>(random());
        // Mostly plausible values, so that the rules get past their first checks.
        r.RepeatKind = static_cast<int16_t>(field(0, 11));
        r.EventDate = TableDate(field(-5, 3000), field(0, 13), field(0, 32));
        r.FallbackDate.SetYear(field(-5, 3000));
        r.EndDate = TableDate(field(-5, 3000), field(0, 13), field(0, 32));
        r.EndKind = static_cast<int16_t>(field(1, 4));
        r.EndUnit = static_cast<int16_t>(field(0, 4));
        r.WeekDay = static_cast<int16_t>(field(0, 8));
        r.WeekNumber = static_cast<int16_t>(field(0, 6));
        r.RemindUnit = static_cast<int16_t>(field(0, 3));

        // Drawn into separate variables, so the order of the three draws is fixed; between the
        // arguments of one call, C++ leaves that order open.
        const int32_t year = field(-2, 3000);
        const int32_t month = field(0, 13);
        const int32_t day = field(0, 32);
        const ScanWindow window(TableDate(year, month, day));
        OccurrenceEntries entries;
        const int count = ApplyDateRules(r, window, entries);
        // An ASSERT in the test body ends the whole run at the first bad record, unlike in Check,
        // where only one case stops.
        ASSERT_GE(count, 0);
        // Twelve follows from the reference rules: six candidate slots, each giving at most one
        // entry for the day and one notice.
        ASSERT_LE(count, 12);
        if (count > 0) {
            // A window that is not valid must give no entries at all, so any entry proves that the
            // day was a real one.
            ASSERT_TRUE(window.IsValid());
            ++withEntries;
        }
        // firstDay is the day number of the first of the month, hence the minus one. The value is
        // used only inside the loop, which does not run for an invalid window because its count is
        // 0.
        const int64_t requested = window.firstDay + window.day - 1;
        for (int k = 0; k < count; ++k) {
            const OccurrenceEntry &e = entries[static_cast<std::size_t>(k)];
            const int64_t occurrence = e.occurrence.DayNumber();
            if (e.kind == OccurrenceToday) {
                ASSERT_EQ(e.occurrence.Year(), window.year);
                ASSERT_EQ(e.occurrence.Month(), window.month);
                ASSERT_EQ(e.occurrence.Day(), window.day);
            } else {
                ASSERT_EQ(e.kind, OccurrenceNotice);
                ASSERT_GT(occurrence, requested);
                // Seven days per count is the longest lead, that of the weeks unit, so the bound
                // also holds for days. With a zero or negative RemindCount it cannot be met
                // together with the line above, so such records must not give a notice.
                ASSERT_LE(occurrence - requested, int64_t { r.RemindCount } * 7);
                ASSERT_EQ(e.notice.Day(), window.day);
            }
        }
        for (std::size_t k = static_cast<std::size_t>(count); k < entries.size(); ++k)
            ASSERT_EQ(entries[k].kind, OccurrenceEmpty);
    }
    // Counts records that gave at least one entry, not entries. Without this, a generator whose
    // records were all rejected early would let the loop pass without checking a single entry.
    EXPECT_GT(withEntries, 100) << "the generator must reach the rules, not only their first checks";
}

} // namespace
