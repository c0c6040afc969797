#include "DaySpan.h"

#include "TodaysList.h"
#include "reminder/Calendar.h"

int64_t DaySpan::Days() const noexcept
{
    const int64_t days = DayNumber(last.Day(), last.Month(), last.Year())
        - DayNumber(first.Day(), first.Month(), first.Year()) + 1;
    return days > 0 ? days : 0;
}

TableDate DayAfter(const TableDate &date) noexcept
{
    int32_t day = date.Day() + 1;
    int32_t month = date.Month();
    int32_t year = date.Year();
    if (day > MonthLength(1, month, year)) {
        day = 1;
        NextMonth(month, year);
    }
    return TableDate(year, month, day);
}

TableDate SameDayYearsLater(const TableDate &date, int years) noexcept
{
    const int32_t year = date.Year() + years;
    const int32_t length = MonthLength(1, date.Month(), year);
    return TableDate(year, date.Month(), date.Day() > length ? length : date.Day());
}

ScanEnd BuildListsOverSpan(const DaySpan &span, const SuppressionList &suppressions,
    const WordingSources &sources,
    const std::function<void(const TableDate &day, const ReminderRowModel &rows)> &visit)
{
    ReminderRowModel rows;
    // One scanner for every day: the digest is read once, and each due row once.
    ZizorideVcanner scanner(ZizorideVcanner::Rows::Kept);
    TableDate day = span.first;
    // Counted rather than compared, so that a span that does not end cannot run on.
    for (int64_t left = span.Days(); left > 0; --left) {
        if (const ScanEnd end = BuildTodaysList(scanner, rows, suppressions, day, sources);
            end != ScanEnd::Whole)
            return end;
        visit(day, rows);
        day = DayAfter(day);
    }
    return ScanEnd::Whole;
}
