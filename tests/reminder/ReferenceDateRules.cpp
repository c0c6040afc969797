// The date rules as they were first written: one straightforward pass over every candidate of
// every record. The faster rules must give exactly what this gives, entry for entry.
#include "ReferenceDateRules.h"

#include "reminder/Calendar.h"
#include "reminder/ReminderDate.h"

#include <cmath>

namespace reference {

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

    // Candidates of the every-other-week rule: in step with EventDate when it is itself weekday W
    // (then every 14 days from it), otherwise the 2nd and 4th weekday W of each month.
    void FortnightlyCandidates(Candidates &c, const ScanWindow &w, int32_t weekDay, int64_t baseDayNumber)
    {
        const int32_t first = NthWeekday(weekDay, 1, w.month, w.year);
        const int32_t firstNext = NthWeekday(weekDay, 1, w.nextMonth, w.nextYear);
        if (first == 0 || firstNext == 0)
            return; // not a weekday
        int32_t k = (DayNumber(first, w.month, w.year) - baseDayNumber) % 14 == 0 ? 1 : 2;
        int slot = 0;
        for (int i = 0; i < 3; ++i, k += 2) {
            const int32_t day = NthWeekday(weekDay, k, w.month, w.year);
            if (day == 0)
                break;
            c.Fill(slot++, day, w.month, w.year, false);
            ++c.count;
        }
        const int32_t kNext
            = (DayNumber(firstNext, w.nextMonth, w.nextYear) - baseDayNumber) % 14 == 0 ? 1 : 2;
        c.FillIfFound(slot, NthWeekday(weekDay, kNext, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear);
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
            c.FillIfFound(0, LastWeekday(W, M, Y), M, Y);
            c.FillIfFound(1, LastWeekday(W, M, Y + 1), M, Y + 1);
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
            c.FillIfFound(0, LastWeekday(W, w.month, Y), w.month, Y);
            c.FillIfFound(1, LastWeekday(W, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear);
            c.count = 1;
            break;
        case RepeatMonthlyLastDay:
            c.Fill(0, MonthLength(1, w.month, Y), w.month, Y, false);
            c.Fill(1, MonthLength(1, w.nextMonth, w.nextYear), w.nextMonth, w.nextYear, false);
            c.count = 1;
            break;
        case RepeatWeekly: {
            int slot = 0;
            for (int32_t n = 1; n <= 5; ++n) {
                const int32_t day = NthWeekday(W, n, w.month, Y);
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

} // namespace

int ApplyDateRules(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries)
{
    entries.fill(OccurrenceEntry {});
    if (!window.IsValid())
        return 0;

    // A blank EventDate reads as {0, 0, 0} (the scanner clears its date fields before every row),
    // so an impossible day or month means the row has no date and no occurrence.
    const int32_t D = record.EventDate.Day();
    const int32_t M = record.EventDate.Month();
    if (M < 1 || M > 12 || D < 1 || D > 31)
        return 0;

    // FallbackDate stands in only for a missing year; a blank one (year 0) is no fallback.
    const int32_t baseYear
        = record.EventDate.Year() != 0 ? record.EventDate.Year() : record.FallbackDate.Year();
    ReminderDate start;
    start.Init(D, M, baseYear, false);

    const RepeatRule rule = EffectiveRule(record.RepeatKind);
    Candidates c = CandidatesOf(rule, record, window, baseYear);

    // Only a stored RepeatKind 1 has no series to end; the other values outside the known rules
    // read as one date, but their end is still checked.
    const int64_t end = record.RepeatKind == RepeatOnce ? 0 : SeriesEndDayNumber(record, baseYear);
    for (int slot = 0; slot < CandidateSlots; ++slot) {
        if (!c.Filled(slot))
            continue;
        // Year 1 is the mark of a discarded candidate, so a candidate in year 1 is never shown.
        if (c.At(slot).Year() == 1 || ReminderDate::IsBefore(c.At(slot), start)
            || (end != 0 && end < c.At(slot).DayNumber()))
            c.Discard(slot);
    }

    // The requested day's own number; the window guarantees it lies in the scan month.
    const int64_t requested = window.firstDay + window.day - 1;
    const int32_t lead = record.RemindOn == 0 ? 0
        : record.RemindUnit == NoticeWeeks    ? int32_t { record.RemindCount } * 7
                                              : int32_t { record.RemindCount };
    int written = 0;
    for (int slot = 0; slot < CandidateSlots; ++slot) {
        if (!c.Live(slot))
            continue;
        const ReminderDate &candidate = c.At(slot);
        if (slot < c.count && candidate.Day() == window.day) {
            OccurrenceEntry &e = entries[static_cast<std::size_t>(written++)];
            e.occurrence = candidate;
            e.kind = OccurrenceToday;
        }
        // A notice is due when the occurrence lies 1 to lead days after the requested day:
        // never on the occurrence day itself.
        const int64_t occurrence = candidate.DayNumber();
        if (lead > 0 && requested >= occurrence - lead && requested < occurrence) {
            OccurrenceEntry &e = entries[static_cast<std::size_t>(written++)];
            e.occurrence = candidate;
            e.notice.Set(window.day, window.month, window.year, false);
            e.kind = OccurrenceNotice;
        }
    }
    return written;
}

} // namespace reference
