#include "HeaderText.h"

#include "LocaleDateParts.h"
#include "MonthAndDayNames.h"
#include "reminder/Calendar.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

#include <string_view>

namespace {

// `format` filled with the day's name and the three parts of its header date.
std::string DayAndDate(std::string_view format, const TableDate &day, const DatePatterns &patterns)
{
    // Weekday counts 0 = Sunday, the name table 1 = Sunday.
    const std::string_view dayName = WeekdayName(Weekday(day.Day(), day.Month(), day.Year()) + 1);
    const DateParts parts
        = LocaleDateParts(day.Day(), day.Month(), day.Year(), DateStyle::HeaderDate, patterns);
    return FormatText(format, { dayName, parts.parts[0], parts.parts[1], parts.parts[2] });
}

} // namespace

std::string HeaderText(const TableDate &today, const DatePatterns &patterns)
{
    return DayAndDate(LoadString(sid::TodayIsFormat), today, patterns);
}

std::string DayHeading(const TableDate &day, const DatePatterns &patterns)
{
    return DayAndDate("%s %s %s, %s", day, patterns);
}
