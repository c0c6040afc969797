/*
 * Turns 1-based month and weekday numbers into views of the process-wide name tables, checking the
 * range before subtracting one, so month 12 reads index 11.
 */
#include "MonthAndDayNames.h"

#include "res/NameTables.h"

std::string_view MonthName(int month)
{
    const auto &months = ProcessNameTables().months;
    if (month < 1 || month > static_cast<int>(months.size()))
        return {};
    return months[static_cast<std::size_t>(month - 1)];
}

std::string_view WeekdayName(int weekDay)
{
    const auto &days = ProcessNameTables().days;
    if (weekDay < 1 || weekDay > static_cast<int>(days.size()))
        return {};
    return days[static_cast<std::size_t>(weekDay - 1)];
}
