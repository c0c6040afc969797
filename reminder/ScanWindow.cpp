/*
 * Derives the neighbouring month and the month's day-number bounds from the requested date. The
 * constructor rejects nothing, so the results have meaning only when IsValid holds.
 */
#include "ScanWindow.h"

#include "Calendar.h"

#include <limits>

ScanWindow::ScanWindow(const TableDate &requested) noexcept
    : day(requested.Day())
    , month(requested.Month())
    , year(requested.Year())
    , nextMonth(requested.Month())
    , nextYear(requested.Year())
{
    NextMonth(nextMonth, nextYear);
    firstDay = DayNumber(1, month, year);
    lastDay = firstDay + MonthLength(1, month, year) - 1;
}

bool ScanWindow::IsValid() const noexcept
{
    return year >= 1 && year < std::numeric_limits<int32_t>::max() && MonthLength(day, month, year) != 0;
}
