// The date rules against an independent, day-by-day statement of each repeat rule, over every
// requested day of several years and a generated set of records of every kind.
//
// The brute force says on which days an event falls ("every day whose weekday is W and whose
// day of month lies in the N-th block of seven", ...), where its series starts and ends, and
// that a notice is due when an occurrence lies 1 to lead days ahead. The rules look less far on
// purpose, and the comparison of notices is restricted to what they look at (ReachedByRules):
// the scan month looks one month ahead (for the month after it only its first occurrence), a
// yearly event looks at this year's and next year's occurrence only.
//
// Dates are turned into day numbers and back through <chrono>, so the years stay where the
// program's leap rule and the Gregorian calendar agree (1583 to 2899).
#include "RuleRecords.h"

#include "reminder/Calendar.h"
#include "reminder/DateRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono;

struct Date {
    int32_t year, month, day;
    auto operator<=>(const Date &) const = default;
};

constexpr int64_t UnixEpochDayNumber = 2440588;

int64_t Serial(const Date &d)
{
    return sys_days { year_month_day { year { d.year }, month { static_cast<unsigned>(d.month) },
                          day { static_cast<unsigned>(d.day) } } }
               .time_since_epoch()
               .count()
        + UnixEpochDayNumber;
}

Date FromSerial(int64_t serial)
{
    const year_month_day ymd { sys_days { days { serial - UnixEpochDayNumber } } };
    return { int { ymd.year() }, static_cast<int32_t>(unsigned { ymd.month() }),
        static_cast<int32_t>(unsigned { ymd.day() }) };
}

int32_t LengthOf(int32_t y, int32_t m)
{
    return static_cast<int32_t>(unsigned { (year { y } / month { static_cast<unsigned>(m) } / last).day() });
}

int32_t WeekdayOf(const Date &d) // 1 = Sunday ... 7 = Saturday, as WeekDay
{
    return static_cast<int32_t>(weekday { sys_days { days { Serial(d) - UnixEpochDayNumber } } }.c_encoding())
        + 1;
}

int EffectiveKind(const EventRecord &r)
{
    return (r.RepeatKind >= 2 && r.RepeatKind <= 10) ? r.RepeatKind : 1;
}

int32_t BaseYear(const EventRecord &r)
{
    return r.EventDate.Year() != 0 ? r.EventDate.Year() : r.FallbackDate.Year();
}

// Does the event's rule put an occurrence on day x, ignoring the start and end of the series?
bool RuleHits(const EventRecord &r, const Date &x)
{
    const int32_t D = r.EventDate.Day();
    const int32_t M = r.EventDate.Month();
    const int32_t len = LengthOf(x.year, x.month);
    const bool onWeekday = WeekdayOf(x) == r.WeekDay;
    const int32_t block = (x.day - 1) / 7 + 1; // the N-th of its weekday in the month
    const bool lastOfMonth = x.day + 7 > len;
    switch (EffectiveKind(r)) {
    case 2:
        return x.month == M && x.day == std::min(D, len);
    case 3:
        return x.month == M && onWeekday && block == r.WeekNumber;
    case 8:
        return x.month == M && onWeekday && lastOfMonth;
    case 4:
        return x.day == std::min(D, len);
    case 5:
        return onWeekday && block == r.WeekNumber;
    case 9:
        return onWeekday && lastOfMonth;
    case 10:
        return x.day == len;
    case 6:
        return onWeekday;
    case 7: {
        if (!onWeekday)
            return false;
        const int64_t base = BaseYear(r) == 0 ? 0 : Serial({ BaseYear(r), M, D });
        // In step with the base date when that is itself weekday W; otherwise the 2nd and 4th.
        const bool baseOnWeekday = (base + 1) % 7 == r.WeekDay - 1;
        return baseOnWeekday ? (Serial(x) - base) % 14 == 0 : (block == 2 || block == 4);
    }
    default:
        return BaseYear(r) > 0 && x == Date { BaseYear(r), M, D };
    }
}

// The last day of the series, or none.
std::optional<int64_t> SeriesEnd(const EventRecord &r)
{
    if (EffectiveKind(r) == 1)
        return std::nullopt;
    if (r.EndKind == 3) {
        const TableDate &e = r.EndDate;
        if (e.Year() == 0)
            return std::nullopt;
        if (r.EndUnit == 3)
            return Serial({ e.Year(), e.Month(), e.Day() });
        if (r.EndUnit == 2)
            return Serial({ e.Year(), e.Month(), LengthOf(e.Year(), e.Month()) });
        return Serial({ e.Year(), 12, 31 });
    }
    if (r.EndKind == 2) {
        const int64_t base = Serial({ BaseYear(r), r.EventDate.Month(), r.EventDate.Day() });
        const double perUnit = r.EndUnit == 3 ? 7.0 : r.EndUnit == 2 ? 30.4 : 365.25;
        return base + static_cast<int64_t>(std::trunc(r.EndCount * perUnit));
    }
    return std::nullopt;
}

// Does the event fall on day x: its rule hits and x lies within the series?
bool Falls(const EventRecord &r, const Date &x)
{
    if (!RuleHits(r, x))
        return false;
    // The series starts on EventDate as written (29 February of a common year stays the 29th).
    const int32_t startYear = BaseYear(r) > 0 ? BaseYear(r) : -1;
    if (x < Date { startYear, r.EventDate.Month(), r.EventDate.Day() })
        return false;
    const auto end = SeriesEnd(r);
    return !end || Serial(x) <= *end;
}

// Whether the rules look at occurrence x at all when the requested day is in (m, Y).
bool ReachedByRules(const EventRecord &r, const Date &requested, const Date &x)
{
    int32_t nm = requested.month;
    int32_t ny = requested.year;
    NextMonth(nm, ny);
    switch (EffectiveKind(r)) {
    case 1:
        return true;
    case 2:
    case 3:
    case 8:
        return x.year == requested.year || x.year == requested.year + 1;
    default:
        if (x.year == requested.year && x.month == requested.month)
            return true;
        // Of the month after, only the first occurrence of the rule.
        if (x.year != ny || x.month != nm)
            return false;
        for (int32_t day = 1; day < x.day; ++day)
            if (RuleHits(r, { ny, nm, day }))
                return false;
        return true;
    }
}

std::vector<EventRecord> GeneratedRecords()
{
    std::mt19937 random(20240607); // fixed, so a failure can be replayed
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<EventRecord> records;
    for (int16_t kind = 0; kind <= 11; ++kind) {
        for (int i = 0; i < 14; ++i) {
            const int32_t month = pick(1, 12);
            // One-date events keep a real date; repeating ones may name the 29th to 31st of any month.
            const int32_t day = pick(1, kind >= 2 && kind <= 10 ? 31 : LengthOf(1999, month));
            // Mostly long ago; some start inside the tested years; some have no year of their own.
            int32_t year = i % 5 == 0 ? pick(1998, 2001) : pick(1900, 1997);
            EventRecord r = Rule(kind, day, month, i % 7 == 3 ? 0 : year, static_cast<int16_t>(pick(1, 7)),
                static_cast<int16_t>(pick(1, 5)));
            if (i % 7 == 3)
                r.FallbackDate = TableDate(pick(1980, 2000), 1, 1);
            if (kind == 7 && i % 2 == 0)
                r.WeekDay = static_cast<int16_t>(
                    WeekdayOf({ BaseYear(r), month, std::min(day, LengthOf(BaseYear(r), month)) }));
            if (pick(0, 3) != 0)
                r = WithNotice(r, static_cast<int16_t>(pick(1, 2)), static_cast<int16_t>(pick(0, 9)));
            if (i == 13 && (kind == 2 || kind == 3 || kind == 8))
                r = WithNotice(r, NoticeWeeks, 60); // beyond a year: the yearly reach shows
            switch (pick(0, 3)) {
            case 1:
                r = EndingAfter(r, static_cast<int16_t>(pick(1, 3)), static_cast<int16_t>(pick(1, 30)));
                break;
            case 2:
                r = EndingAt(r, static_cast<int16_t>(pick(1, 3)),
                    TableDate(pick(1998, 2001), pick(1, 12), pick(1, 28)));
                break;
            default:
                break;
            }
            records.push_back(r);
        }
    }
    return records;
}

void CheckDay(const EventRecord &r, const Date &requested)
{
    OccurrenceEntries entries;
    const int count
        = ApplyDateRules(r, ScanWindow(TableDate(requested.year, requested.month, requested.day)), entries);

    std::set<Date> today;
    std::set<Date> notices;
    int64_t previous = 0;
    for (int i = 0; i < count; ++i) {
        const OccurrenceEntry &e = entries[static_cast<std::size_t>(i)];
        const Date occurrence { e.occurrence.Year(), e.occurrence.Month(), e.occurrence.Day() };
        ASSERT_GE(Serial(occurrence), previous) << "entries come in candidate (date) order";
        previous = Serial(occurrence);
        if (e.kind == OccurrenceToday) {
            ASSERT_TRUE(today.insert(occurrence).second);
        } else {
            ASSERT_EQ(e.kind, OccurrenceNotice);
            ASSERT_EQ((Date { e.notice.Year(), e.notice.Month(), e.notice.Day() }), requested);
            ASSERT_TRUE(notices.insert(occurrence).second) << "one notice per occurrence";
        }
    }

    std::set<Date> expectedToday;
    if (Falls(r, requested))
        expectedToday.insert(requested);
    ASSERT_EQ(today, expectedToday) << "kind " << int { r.RepeatKind };

    std::set<Date> expectedNotices;
    const int32_t lead = r.RemindOn ? (r.RemindUnit == 1 ? r.RemindCount * 7 : r.RemindCount) : 0;
    for (int32_t ahead = 1; ahead <= lead; ++ahead) {
        const Date x = FromSerial(Serial(requested) + ahead);
        if (Falls(r, x) && ReachedByRules(r, requested, x))
            expectedNotices.insert(x);
    }
    ASSERT_EQ(notices, expectedNotices) << "kind " << int { r.RepeatKind } << " lead " << lead;
}

std::string Describe(const EventRecord &r)
{
    return "kind " + std::to_string(r.RepeatKind) + " date " + std::to_string(r.EventDate.Day()) + "."
        + std::to_string(r.EventDate.Month()) + "." + std::to_string(r.EventDate.Year()) + " fallback "
        + std::to_string(r.FallbackDate.Year()) + " W " + std::to_string(r.WeekDay) + " N "
        + std::to_string(r.WeekNumber) + " notice " + std::to_string(r.RemindOn) + "/"
        + std::to_string(r.RemindUnit) + "/" + std::to_string(r.RemindCount) + " end "
        + std::to_string(r.EndKind) + "/" + std::to_string(r.EndUnit) + "/" + std::to_string(r.EndCount) + " "
        + std::to_string(r.EndDate.Day()) + "." + std::to_string(r.EndDate.Month()) + "."
        + std::to_string(r.EndDate.Year());
}

TEST(DateRules, AgreeWithBruteForceOverSeveralYears)
{
    const std::vector<EventRecord> records = GeneratedRecords();
    // 1998 to 2001 (a leap year, year ends, months with five of a weekday) and the turn of 2100
    // (a century that is not a leap year).
    const std::pair<Date, Date> spans[]
        = { { { 1998, 1, 1 }, { 2001, 12, 31 } }, { { 2099, 12, 1 }, { 2100, 3, 31 } } };
    for (const EventRecord &r : records) {
        for (const auto &[first, last] : spans) {
            for (int64_t s = Serial(first); s <= Serial(last); ++s) {
                const Date requested = FromSerial(s);
                CheckDay(r, requested);
                // The context is built only on failure: a trace per day would dominate the run.
                if (HasFatalFailure()) {
                    ADD_FAILURE() << Describe(r) << ", requested " << requested.day << "." << requested.month
                                  << "." << requested.year;
                    return;
                }
            }
        }
    }
}

} // namespace
