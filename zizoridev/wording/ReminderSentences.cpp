#include "ReminderSentences.h"

#include "MonthAndDayNames.h"
#include "OrdinalText.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

std::string AdvanceNoticeText(const EventRecord &record)
{
    if (record.RemindOn != 0 && (record.RemindUnit == NoticeWeeks || record.RemindUnit == NoticeDays)) {
        const bool weeks = record.RemindUnit == NoticeWeeks;
        // A count of 0 (or less) takes the singular, as one does.
        const bool single = record.RemindCount <= 1;
        const int id = weeks ? (single ? sid::RemindWeek : sid::RemindWeeks)
                             : (single ? sid::RemindDay : sid::RemindDays);
        return FormatText(LoadString(id), { std::to_string(record.RemindCount) });
    }
    return LoadString(sid::NoReminderSet);
}

std::string RepeatText(int day, int month, int weekNumber, int weekDay, int repeatKind)
{
    switch (repeatKind) {
    case RepeatYearlyOnDate:
        return FormatText(LoadString(sid::RepeatYearlyDate), { OrdinalText(day), MonthName(month) });
    case RepeatYearlyNthWeekday:
        return FormatText(LoadString(sid::RepeatYearlyNth),
            { OrdinalText(weekNumber), WeekdayName(weekDay), MonthName(month) });
    case RepeatMonthlyOnDate:
        return FormatText(LoadString(sid::RepeatMonthlyDate), { OrdinalText(day) });
    case RepeatMonthlyNthWeekday:
        return FormatText(
            LoadString(sid::RepeatMonthlyNth), { OrdinalText(weekNumber), WeekdayName(weekDay) });
    case RepeatWeekly:
        return FormatText(LoadString(sid::RepeatWeeklyOn), { WeekdayName(weekDay) });
    case RepeatFortnightly:
        return FormatText(LoadString(sid::RepeatFortnightlyOn), { WeekdayName(weekDay) });
    case RepeatYearlyLastWeekday:
        return FormatText(LoadString(sid::RepeatYearlyLast), { WeekdayName(weekDay), MonthName(month) });
    case RepeatMonthlyLastWeekday:
        return FormatText(LoadString(sid::RepeatMonthlyLast), { WeekdayName(weekDay) });
    case RepeatMonthlyLastDay:
        return LoadString(sid::RepeatMonthlyLastDay);
    default:
        return LoadString(sid::RepeatNone);
    }
}
