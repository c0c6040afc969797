// The date rules against their first, plain form (ReferenceDateRules): every entry of every
// record on every day must be the same, for plausible records and damaged ones alike.
#include "ReferenceDateRules.h"
#include "RuleRecords.h"

#include "reminder/Calendar.h"
#include "reminder/DateRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<EventRecord> PlausibleRecords(std::mt19937 &random, int count)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<EventRecord> records;
    for (int i = 0; i < count; ++i) {
        const int32_t year = pick(0, 7) == 0 ? 0 : pick(1890, 2030);
        EventRecord r = Rule(static_cast<int16_t>(pick(0, 11)), pick(1, 31), pick(1, 12), year,
            static_cast<int16_t>(pick(0, 8)), static_cast<int16_t>(pick(0, 6)));
        if (pick(0, 3) == 0)
            r.FallbackDate = TableDate(pick(1890, 2030), pick(1, 12), pick(1, 28));
        switch (pick(0, 4)) {
        case 1:
            r = WithNotice(r, NoticeDays, static_cast<int16_t>(pick(-2, 40)));
            break;
        case 2:
            r = WithNotice(r, NoticeWeeks, static_cast<int16_t>(pick(0, 60)));
            break;
        case 3:
            r = WithNotice(r, static_cast<int16_t>(pick(0, 3)), static_cast<int16_t>(pick(0, 400)));
            break;
        default:
            break;
        }
        switch (pick(0, 3)) {
        case 1:
            r = EndingAfter(r, static_cast<int16_t>(pick(0, 4)), static_cast<int16_t>(pick(-1, 60)));
            break;
        case 2:
            r = EndingAt(r, static_cast<int16_t>(pick(0, 4)),
                TableDate(pick(0, 5) == 0 ? 0 : pick(1890, 2030), pick(0, 13), pick(0, 32)));
            break;
        default:
            break;
        }
        records.push_back(r);
    }
    return records;
}

void ExpectSameEntries(const EventRecord &r, const ScanWindow &window)
{
    OccurrenceEntries got;
    OccurrenceEntries expected;
    // Leftovers of an earlier record, which neither may keep.
    got.fill(OccurrenceEntry { {}, {}, OccurrenceToday });
    expected.fill(OccurrenceEntry { {}, {}, OccurrenceToday });
    const int count = ApplyDateRules(r, window, got);
    ASSERT_EQ(count, reference::ApplyDateRules(r, window, expected))
        << "rule " << r.RepeatKind << " date " << r.EventDate.Day() << '.' << r.EventDate.Month() << '.'
        << r.EventDate.Year() << " on " << window.day << '.' << window.month << '.' << window.year;
    // The quick test may let through what gives nothing, never pass over what is due.
    if (count > 0) {
        ASSERT_TRUE(CanBeDue(r, window));
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].kind, expected[i].kind) << i;
        ASSERT_EQ(got[i].occurrence, expected[i].occurrence) << i;
        ASSERT_EQ(got[i].notice, expected[i].notice) << i;
    }
    // The entries alone, over slots that hold an earlier record's entries, are the same.
    OccurrenceEntries written;
    ReminderDate leftover;
    leftover.Init(5, 5, 2000, false);
    written.fill(OccurrenceEntry { leftover, leftover, OccurrenceNotice });
    ASSERT_EQ(WriteDueEntries(r, window, written), count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        ASSERT_EQ(written[i].kind, expected[i].kind) << i;
        ASSERT_EQ(written[i].occurrence, expected[i].occurrence) << i;
        ASSERT_EQ(written[i].notice, expected[i].notice) << i;
    }
}

TEST(DateRulesAgainstReference, PlausibleRecordsOnEveryDayOfTwoYears)
{
    std::mt19937 random(2512);
    const std::vector<EventRecord> records = PlausibleRecords(random, 1500);
    for (const int32_t year : { 2023, 2024 }) {
        for (int32_t month = 1; month <= 12; ++month) {
            for (int32_t day = 1; day <= MonthLength(1, month, year); ++day) {
                const ScanWindow window(TableDate(year, month, day));
                for (const EventRecord &r : records)
                    ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(r, window));
            }
        }
    }
}

// The one-month rules of every month, and the monthly rules, around the edges of the months near
// the scan month: days past the end of a month, notices just short of and just beyond four weeks,
// the calendar switch of 1582 (a short October in day numbers) and 2900 (a 29 February the day
// numbers do not have).
TEST(DateRulesAgainstReference, RulesAtTheEdgesOfTheMonths)
{
    const int16_t oneMonthRules[]
        = { RepeatOnce, RepeatYearlyOnDate, RepeatYearlyNthWeekday, RepeatYearlyLastWeekday, 11 };
    const int16_t monthlyRules[]
        = { RepeatMonthlyOnDate, RepeatMonthlyNthWeekday, RepeatMonthlyLastWeekday, RepeatMonthlyLastDay };
    for (const int32_t year : { 1582, 2024, 2900 }) {
        std::vector<EventRecord> records;
        const auto add = [&](int16_t rule, int32_t month) {
            for (const int32_t day : { 1, 29, 31 })
                for (const int lead : { 1, 26, 27, 31 })
                    for (const int32_t base : { year - 1, year, year + 1, 0 })
                        records.push_back(WithNotice(
                            Rule(rule, day, month, base, 3, 5), NoticeDays, static_cast<int16_t>(lead)));
        };
        for (const int16_t rule : oneMonthRules)
            for (int32_t month = 1; month <= 12; ++month)
                add(rule, month);
        for (const int16_t rule : monthlyRules)
            add(rule, 1); // the month of their date plays no part
        const int32_t months = year == 2900 ? 4 : 12;
        for (int32_t month = 1; month <= months; ++month) {
            for (int32_t day = 1; day <= MonthLength(1, month, year); ++day) {
                const ScanWindow window(TableDate(year, month, day));
                for (const EventRecord &r : records)
                    ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(r, window));
            }
        }
    }
}

TEST(DateRulesAgainstReference, DamagedRecordsOnAnyDay)
{
    std::mt19937 random(25);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::vector<EventRecord> plausible = PlausibleRecords(random, 2000);
    for (int i = 0; i < 200000; ++i) {
        EventRecord r = plausible[static_cast<std::size_t>(i) % plausible.size()];
        // Some fields replaced by any value, as a damaged row holds them.
        switch (pick(0, 5)) {
        case 0:
            r.EventDate = TableDate(any(random), any(random), any(random));
            break;
        case 1:
            r.RemindCount = static_cast<int16_t>(any(random));
            r.RemindOn = any(random);
            break;
        case 2:
            r.EndDate = TableDate(any(random), any(random), any(random));
            r.EndKind = static_cast<int16_t>(pick(0, 4));
            break;
        case 3:
            r.WeekDay = static_cast<int16_t>(any(random));
            r.WeekNumber = static_cast<int16_t>(any(random));
            break;
        case 4:
            r.RepeatKind = static_cast<int16_t>(any(random));
            r.FallbackDate = TableDate(any(random), 0, 0);
            break;
        default:
            break;
        }
        // Days near the calendar switch, near year 1 and the last year, and of the usual years.
        const int32_t years[] = { 1, 2, 1582, 1583, INT32_MAX - 1, INT32_MAX, pick(1890, 2100), any(random) };
        const int32_t year = years[static_cast<std::size_t>(pick(0, 7))];
        const ScanWindow window(TableDate(year, pick(0, 13), pick(0, 32)));
        ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(r, window));
    }
}

} // namespace
