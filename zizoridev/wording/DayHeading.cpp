/*
 * Words a day as its weekday name and three date parts, ordered by the user's patterns.
 */
#include "DayHeading.h"

#include "LocaleDateParts.h"
#include "MonthAndDayNames.h"
#include "reminder/Calendar.h"
#include "res/TextFormat.h"

std::string DayHeading(const TableDate &day, const DatePatterns &patterns)
{
    // Weekday counts 0 = Sunday, the name table 1 = Sunday.
    const std::string dayName = WeekdayName(Weekday(day.Day(), day.Month(), day.Year()) + 1);
    const DateParts parts
        = LocaleDateParts(day.Day(), day.Month(), day.Year(), DateStyle::HeaderDate, patterns);
    // The comma stays before the third part, whichever part the pattern puts there.
    return FormatText("%s %s %s, %s", { dayName, parts.parts[0], parts.parts[1], parts.parts[2] });
}
