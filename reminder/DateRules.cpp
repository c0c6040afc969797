#include "DateRules.h"

#include "Calendar.h"
#include "ReminderDate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int CandidateSlots = 6;

// The dates of one record that can fall in the scan month or need a notice in it. The first
// count slots lie in the scan month; only those can fall on the requested day. A slot takes part
// only when a rule filled it; a discarded slot is marked on its date as well, but the rules keep
// their own flag so that a real year 1 is never mistaken for a discarded candidate.
class Candidates {
public:
    void Fill(int slot, int32_t day, int32_t month, int32_t year, bool clamp) noexcept
    {
        m_dates[slot].Set(day, month, year, clamp);
        m_filled[slot] = true;
    }
    // The weekday rules fill their slot only when the month has such a day.
    void FillIfFound(int slot, int32_t day, int32_t month, int32_t year) noexcept
    {
        if (day != 0)
            Fill(slot, day, month, year, false);
    }
    void Discard(int slot) noexcept
    {
        m_dates[slot].MarkDiscarded();
        m_discarded[slot] = true;
    }
    bool Filled(int slot) const noexcept { return m_filled[slot]; }
    bool Live(int slot) const noexcept { return m_filled[slot] && !m_discarded[slot]; }
    const ReminderDate &At(int slot) const noexcept { return m_dates[slot]; }

    int count = 0;

private:
    std::array<ReminderDate, CandidateSlots> m_dates {};
    std::array<bool, CandidateSlots> m_filled {};
    std::array<bool, CandidateSlots> m_discarded {};
};

RepeatRule EffectiveRule(int16_t repeatKind) noexcept
{
    if (repeatKind >= RepeatYearlyOnDate && repeatKind <= RepeatMonthlyLastDay)
        return static_cast<RepeatRule>(repeatKind);
    return RepeatOnce;
}

// The days of one weekday (1 = Sunday ... 7 = Saturday) in one month, from a single weekday
// computation: the n-th is the first plus 7 (n - 1) days while it lies in the month. Gives what
// NthWeekday and LastWeekday give, 0 included.
class WeekdaysOfMonth {
public:
    WeekdaysOfMonth(int32_t weekday, int32_t month, int32_t year) noexcept
        : m_first(NthWeekday(weekday, 1, month, year))
        , m_length(MonthLength(1, month, year))
    {
    }
    int32_t Nth(int32_t n) const noexcept
    {
        if (m_first == 0 || n < 1 || n > 5)
            return 0;
        const int32_t day = m_first + 7 * (n - 1);
        return day <= m_length ? day : 0;
    }
    // The fifth where the month has one, else the fourth: every month has four of each weekday.
    int32_t Last() const noexcept { return m_first == 0 ? 0 : m_first + 7 * ((m_length - m_first) / 7); }

private:
    int32_t m_first;
    int32_t m_length;
};

// Candidates of the every-other-week rule: in step with EventDate when it is itself weekday W
// (then every 14 days from it), otherwise the 2nd and 4th weekday W of each month.
void FortnightlyCandidates(Candidates &c, const ScanWindow &w, int32_t weekDay, int64_t baseDayNumber)
{
    const WeekdaysOfMonth days(weekDay, w.month, w.year);
    const WeekdaysOfMonth nextDays(weekDay, w.nextMonth, w.nextYear);
    const int32_t first = days.Nth(1);
    const int32_t firstNext = nextDays.Nth(1);
    if (first == 0 || firstNext == 0)
        return; // not a weekday
    int32_t k = (DayNumber(first, w.month, w.year) - baseDayNumber) % 14 == 0 ? 1 : 2;
    int slot = 0;
    for (int i = 0; i < 3; ++i, k += 2) {
        const int32_t day = days.Nth(k);
        if (day == 0)
            break;
        c.Fill(slot++, day, w.month, w.year, false);
        ++c.count;
    }
    const int32_t kNext = (DayNumber(firstNext, w.nextMonth, w.nextYear) - baseDayNumber) % 14 == 0 ? 1 : 2;
    c.FillIfFound(slot, nextDays.Nth(kNext), w.nextMonth, w.nextYear);
}

Candidates CandidatesOf(RepeatRule rule, const EventRecord &r, const ScanWindow &w, int32_t baseYear)
{
    const int32_t D = r.EventDate.Day();
    const int32_t M = r.EventDate.Month();
    const int32_t W = r.WeekDay;
    const int32_t N = r.WeekNumber;
    const int32_t Y = w.year;
    Candidates c;
    switch (rule) {
    case RepeatYearlyOnDate:
        c.Fill(0, D, M, Y, true);
        c.Fill(1, D, M, Y + 1, true);
        c.count = M == w.month ? 1 : 0;
        break;
    case RepeatYearlyNthWeekday:
        c.FillIfFound(0, NthWeekday(W, N, M, Y), M, Y);
        c.FillIfFound(1, NthWeekday(W, N, M, Y + 1), M, Y + 1);
        c.count = M == w.month ? 1 : 0;
        break;
    case RepeatYearlyLastWeekday:
        c.FillIfFound(0, WeekdaysOfMonth(W, M, Y).Last(), M, Y);
        c.FillIfFound(1, WeekdaysOfMonth(W, M, Y + 1).Last(), M, Y + 1);
        c.count = M == w.month ? 1 : 0;
        break;
    case RepeatMonthlyOnDate:
        c.Fill(0, D, w.month, Y, true);
        c.Fill(1, D, w.nextMonth, w.nextYear, true);
        c.count = 1;
        break;
    case RepeatMonthlyNthWeekday:
        c.FillIfFound(0, NthWeekday(W, N, w.month, Y), w.month, Y);
        c.FillIfFound(1, NthWeekday(W, N, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear);
        c.count = 1;
        break;
    case RepeatMonthlyLastWeekday:
        c.FillIfFound(0, WeekdaysOfMonth(W, w.month, Y).Last(), w.month, Y);
        c.FillIfFound(1, WeekdaysOfMonth(W, w.nextMonth, w.nextYear).Last(), w.nextMonth, w.nextYear);
        c.count = 1;
        break;
    case RepeatMonthlyLastDay:
        c.Fill(0, MonthLength(1, w.month, Y), w.month, Y, false);
        c.Fill(1, MonthLength(1, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear, false);
        c.count = 1;
        break;
    case RepeatWeekly: {
        const WeekdaysOfMonth days(W, w.month, Y);
        int slot = 0;
        for (int32_t n = 1; n <= 5; ++n) {
            const int32_t day = days.Nth(n);
            if (day == 0)
                break;
            c.Fill(slot++, day, w.month, Y, false);
        }
        c.count = slot; // 4 or 5, or 0 for a WeekDay that is no weekday
        if (slot > 0)
            c.FillIfFound(slot, NthWeekday(W, 1, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear);
        break;
    }
    case RepeatFortnightly:
        FortnightlyCandidates(c, w, W, DayNumber(D, M, baseYear));
        break;
    case RepeatOnce:
        // Without a base year the slot keeps "no year" and never falls on a requested day.
        c.Fill(0, D, M, baseYear, false);
        c.count = (baseYear == Y && M == w.month) ? 1 : 0;
        break;
    }
    return c;
}

// Day number of the last day of the series, or 0 when it has no end.
int64_t SeriesEndDayNumber(const EventRecord &r, int32_t baseYear)
{
    switch (r.EndKind) {
    case EndAtDate: {
        // An EndDate without a year gives 0 in every case: no end.
        const int32_t ey = r.EndDate.Year();
        const int32_t em = r.EndDate.Month();
        switch (r.EndUnit) {
        case EndOfMonth:
            return DayNumber(MonthLength(1, em, ey), em, ey);
        case EndOnDate:
            return DayNumber(r.EndDate.Day(), em, ey);
        default:
            return DayNumber(31, 12, ey);
        }
    }
    case EndAfterDuration: {
        const double count = r.EndCount;
        int64_t length;
        switch (r.EndUnit) {
        case DurationWeeks:
            length = int64_t { r.EndCount } * 7;
            break;
        case DurationMonths:
            length = static_cast<int64_t>(std::trunc(count * 30.4));
            break;
        default:
            length = static_cast<int64_t>(std::trunc(count * 365.25));
            break;
        }
        return DayNumber(r.EventDate.Day(), r.EventDate.Month(), baseYear) + length;
    }
    default:
        return 0;
    }
}

// True when the rule's dates can only lie in month M of a year (or on the one date), so that a
// record of another month than the scan month has nothing due in it but advance notices.
bool FallsInItsOwnMonthOnly(RepeatRule rule) noexcept
{
    switch (rule) {
    case RepeatOnce:
    case RepeatYearlyOnDate:
    case RepeatYearlyNthWeekday:
    case RepeatYearlyLastWeekday:
        return true;
    default:
        return false;
    }
}

// A notice of at most this many days is given on a day of the scan month only for an occurrence
// in the scan month or the month after it (day numbers run on past the requested day by at most
// the lead, short of the end of the month after).
constexpr int32_t MaxShortLead = 26;

// Whether the candidates of an event of month M (a yearly or one-time rule) lie where no notice
// of at most MaxShortLead days reaches a day of the scan month: every month but the scan month,
// the one after it and the one before it (a day past the end of the month before, such as 31
// February of a one-time event, runs into the scan month). The year of the calendar switch,
// whose October is short in day numbers, is always worked out in full.
bool NoNoticeCanReach(int32_t M, const ScanWindow &w) noexcept
{
    const int32_t previous = w.month == 1 ? 12 : w.month - 1;
    return M != w.nextMonth && M != previous && w.year != 1582 && w.nextYear != 1582;
}

// The days on which a monthly rule falls in the scan month and in the month after it (0: none
// there), as its candidates are filled; false for the other rules.
bool MonthlyDays(
    RepeatRule rule, const EventRecord &r, const ScanWindow &w, int32_t &day, int32_t &nextDay) noexcept
{
    switch (rule) {
    case RepeatMonthlyOnDate:
        day = std::min<int32_t>(r.EventDate.Day(), MonthLength(1, w.month, w.year));
        nextDay = std::min<int32_t>(r.EventDate.Day(), MonthLength(1, w.nextMonth, w.nextYear));
        return true;
    case RepeatMonthlyLastDay:
        day = MonthLength(1, w.month, w.year);
        nextDay = MonthLength(1, w.nextMonth, w.nextYear);
        return true;
    case RepeatMonthlyNthWeekday:
        day = NthWeekday(r.WeekDay, r.WeekNumber, w.month, w.year);
        nextDay = NthWeekday(r.WeekDay, r.WeekNumber, w.nextMonth, w.nextYear);
        return true;
    case RepeatMonthlyLastWeekday:
        day = WeekdaysOfMonth(r.WeekDay, w.month, w.year).Last();
        nextDay = WeekdaysOfMonth(r.WeekDay, w.nextMonth, w.nextYear).Last();
        return true;
    default:
        return false;
    }
}

// Whether a row of a monthly or weekly rule can be due at all: false when none of its candidates
// falls on the requested day or, with a notice of `lead` days, lies within its reach. Those
// candidates are quick to find. The other rules, and the notices of weekly rules, are worked
// out in full (true).
bool MayBeDue(RepeatRule rule, const EventRecord &r, const ScanWindow &w, int32_t lead) noexcept
{
    int32_t day = 0;
    int32_t nextDay = 0;
    if (!MonthlyDays(rule, r, w, day, nextDay)) {
        if (rule != RepeatWeekly || lead > 0)
            return true;
        const int32_t first = WeekdaysOfMonth(r.WeekDay, w.month, w.year).Nth(1);
        return first != 0 && w.day >= first && (w.day - first) % 7 == 0;
    }
    if (day != 0 && day == w.day)
        return true;
    if (lead <= 0)
        return false;
    // Day numbers run on evenly from the scan month into the next only where the program's
    // calendar and the day numbers' agree.
    if (w.year < 1583 || w.nextYear > 2899)
        return true;
    const int64_t requested = w.firstDay + w.day - 1;
    const auto reached
        = [&](int64_t occurrence) { return requested >= occurrence - lead && requested < occurrence; };
    return (day != 0 && reached(w.firstDay + day - 1)) || (nextDay != 0 && reached(w.lastDay + nextDay));
}

// Day numbers of advance notices: a lead of RemindCount weeks or days, 0 without a notice.
int32_t LeadOf(const EventRecord &record) noexcept
{
    if (record.RemindOn == 0)
        return 0;
    return record.RemindUnit == NoticeWeeks ? int32_t { record.RemindCount } * 7
                                            : int32_t { record.RemindCount };
}

} // namespace

bool CanBeDue(const EventRecord &record, const ScanWindow &window) noexcept
{
    if (!window.IsValid())
        return false;
    // A blank EventDate reads as {0, 0, 0} (the scanner clears its date fields before every row),
    // so an impossible day or month means the row has no date and no occurrence.
    const int32_t D = record.EventDate.Day();
    const int32_t M = record.EventDate.Month();
    if (M < 1 || M > 12 || D < 1 || D > 31)
        return false;
    const RepeatRule rule = EffectiveRule(record.RepeatKind);
    const int32_t lead = LeadOf(record);
    // Most rows end here: a yearly or one-time event of another month than the scan month is
    // never due on its own day, and without notices nothing else is due.
    if (M != window.month && FallsInItsOwnMonthOnly(rule)
        && (lead <= 0 || (lead <= MaxShortLead && NoNoticeCanReach(M, window))))
        return false;
    return MayBeDue(rule, record, window, lead);
}

int ApplyDateRules(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries)
{
    entries.fill(OccurrenceEntry {});
    return WriteDueEntries(record, window, entries);
}

int WriteDueEntries(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries)
{
    if (!CanBeDue(record, window))
        return 0;

    const int32_t D = record.EventDate.Day();
    const int32_t M = record.EventDate.Month();
    // FallbackDate stands in only for a missing year; a blank one (year 0) is no fallback.
    const int32_t baseYear
        = record.EventDate.Year() != 0 ? record.EventDate.Year() : record.FallbackDate.Year();
    ReminderDate start;
    start.Init(D, M, baseYear, false);

    const RepeatRule rule = EffectiveRule(record.RepeatKind);
    const int32_t lead = LeadOf(record);
    Candidates c = CandidatesOf(rule, record, window, baseYear);

    // Only a stored RepeatKind 1 has no series to end; the other values outside the known rules
    // read as one date, but their end is still checked.
    const int64_t end = record.RepeatKind == RepeatOnce ? 0 : SeriesEndDayNumber(record, baseYear);
    // The day numbers of the candidates, worked out only for the candidates and the checks that
    // need them.
    std::array<int64_t, CandidateSlots> dayNumbers {};
    // From 1583 on a day number is the number of the first of its month plus the days after it
    // (the calendar switch lies before): the candidates of the scan month and of the month after
    // it, most of them, are counted from those months' first days.
    const bool countFromFirst = window.year >= 1583;
    int64_t nextFirstDay = 0; // of the month after, once a candidate needs it
    const auto dayNumberOf = [&](const ReminderDate &date) {
        if (!countFromFirst || date.Day() < 1)
            return date.DayNumber();
        if (date.Month() == window.month && date.Year() == window.year)
            return window.firstDay + date.Day() - 1;
        if (date.Month() != window.nextMonth || date.Year() != window.nextYear)
            return date.DayNumber();
        if (nextFirstDay == 0)
            nextFirstDay = DayNumber(1, window.nextMonth, window.nextYear);
        return nextFirstDay + date.Day() - 1;
    };
    for (int slot = 0; slot < CandidateSlots; ++slot) {
        if (!c.Filled(slot))
            continue;
        // Year 1 is the mark of a discarded candidate, so a candidate in year 1 is never shown.
        if (c.At(slot).Year() == 1 || ReminderDate::IsBefore(c.At(slot), start)) {
            c.Discard(slot);
            continue;
        }
        if (end != 0 || lead > 0)
            dayNumbers[static_cast<std::size_t>(slot)] = dayNumberOf(c.At(slot));
        if (end != 0 && end < dayNumbers[static_cast<std::size_t>(slot)])
            c.Discard(slot);
    }

    // The requested day's own number; the window guarantees it lies in the scan month.
    const int64_t requested = window.firstDay + window.day - 1;
    int written = 0;
    for (int slot = 0; slot < CandidateSlots; ++slot) {
        if (!c.Live(slot))
            continue;
        const ReminderDate &candidate = c.At(slot);
        if (slot < c.count && candidate.Day() == window.day) {
            // Each entry written whole, from a fresh one: the slot may hold an earlier record's.
            OccurrenceEntry e;
            e.occurrence = candidate;
            e.kind = OccurrenceToday;
            entries[static_cast<std::size_t>(written++)] = e;
        }
        // A notice is due when the occurrence lies 1 to lead days after the requested day:
        // never on the occurrence day itself.
        const int64_t occurrence = dayNumbers[static_cast<std::size_t>(slot)];
        if (lead > 0 && requested >= occurrence - lead && requested < occurrence) {
            OccurrenceEntry e;
            e.occurrence = candidate;
            e.notice.Set(window.day, window.month, window.year, false);
            e.kind = OccurrenceNotice;
            entries[static_cast<std::size_t>(written++)] = e;
        }
    }
    return written;
}
