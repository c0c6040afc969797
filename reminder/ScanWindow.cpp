#include "ScanWindow.h"

#include "Calendar.h"

#include <limits>

ScanWindow::ScanWindow(int32_t requestedDay, int32_t requestedMonth, int32_t requestedYear) noexcept
    : day(requestedDay)
    , month(requestedMonth)
    , year(requestedYear)
    , nextMonth(requestedMonth)
    , nextYear(requestedYear)
{
    NextMonth(nextMonth, nextYear);
    firstDay = DayNumber(1, month, year);
    lastDay = firstDay + MonthLength(1, month, year) - 1;
}

bool ScanWindow::IsValid() const noexcept
{
    return year >= 1 && year < std::numeric_limits<int32_t>::max() && MonthLength(day, month, year) != 0;
}
