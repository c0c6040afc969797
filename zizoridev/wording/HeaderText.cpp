#include "HeaderText.h"

#include "LocaleDateParts.h"
#include "MonthAndDayNames.h"
#include "reminder/Calendar.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

std::string HeaderText(const TableDate &today, const DatePatterns &patterns)
{
    // Weekday counts 0 = Sunday, the name table 1 = Sunday.
    const std::string dayName = WeekdayName(Weekday(today.Day(), today.Month(), today.Year()) + 1);
    const DateParts parts
        = LocaleDateParts(today.Day(), today.Month(), today.Year(), DateStyle::HeaderDate, patterns);
    return FormatText(
        LoadString(sid::TodayIsFormat), { dayName, parts.parts[0], parts.parts[1], parts.parts[2] });
}
