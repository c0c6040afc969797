/*
 * Builds the notice and repeat sentences of an event from string table templates. The Append
 * functions do the work, choosing a template and filling it at the end of the caller's text; the
 * other two wrap them for callers that want a string of their own. Nothing is kept between calls.
 */
#include "ReminderSentences.h"

#include "MonthAndDayNames.h"
#include "OrdinalText.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

#include <charconv>
#include <limits>

void AppendAdvanceNoticeText(std::string &out, const EventRecord &record)
{
    // Both tests must pass: with RemindOn set but an unknown unit, control falls through to the
    // no-reminder text.
    if (record.RemindOn != 0 && (record.RemindUnit == NoticeWeeks || record.RemindUnit == NoticeDays)) {
        const bool weeks = record.RemindUnit == NoticeWeeks;
        // A count of 0 (or less) takes the singular, as one does.
        const bool single = record.RemindCount <= 1;
        // The count itself is still written as stored: 0 days takes RemindDay with "0", 2 weeks
        // takes RemindWeeks with "2".
        const int id = weeks ? (single ? sid::RemindWeek : sid::RemindWeeks)
                             : (single ? sid::RemindDay : sid::RemindDays);
        char count[std::numeric_limits<decltype(record.RemindCount)>::digits10 + 2];
        const auto written = std::to_chars(count, count + sizeof count, record.RemindCount);
        // The view points into the local buffer, so the text must be formatted before this block
        // ends.
        AppendFormatText(out, LoadStringView(id), { std::string_view(count, written.ptr) });
        return;
    }
    out += LoadStringView(sid::NoReminderSet);
}

std::string AdvanceNoticeText(const EventRecord &record)
{
    std::string text;
    AppendAdvanceNoticeText(text, record);
    return text;
}

// Each kind reads only the numbers its sentence needs; the rest are ignored. A month or weekday
// out of range gives an empty name, so its place in the sentence stays blank.
void AppendRepeatText(std::string &out, int day, int month, int weekNumber, int weekDay, int repeatKind)
{
    switch (repeatKind) {
    case RepeatYearlyOnDate:
        // The string from OrdinalText is a temporary that lasts until this statement ends, long
        // enough for the call.
        AppendFormatText(out, LoadStringView(sid::RepeatYearlyDate), { OrdinalText(day), MonthName(month) });
        return;
    case RepeatYearlyNthWeekday:
        AppendFormatText(out, LoadStringView(sid::RepeatYearlyNth),
            { OrdinalText(weekNumber), WeekdayName(weekDay), MonthName(month) });
        return;
    case RepeatMonthlyOnDate:
        AppendFormatText(out, LoadStringView(sid::RepeatMonthlyDate), { OrdinalText(day) });
        return;
    case RepeatMonthlyNthWeekday:
        AppendFormatText(
            out, LoadStringView(sid::RepeatMonthlyNth), { OrdinalText(weekNumber), WeekdayName(weekDay) });
        return;
    case RepeatWeekly:
        AppendFormatText(out, LoadStringView(sid::RepeatWeeklyOn), { WeekdayName(weekDay) });
        return;
    case RepeatFortnightly:
        AppendFormatText(out, LoadStringView(sid::RepeatFortnightlyOn), { WeekdayName(weekDay) });
        return;
    case RepeatYearlyLastWeekday:
        AppendFormatText(
            out, LoadStringView(sid::RepeatYearlyLast), { WeekdayName(weekDay), MonthName(month) });
        return;
    case RepeatMonthlyLastWeekday:
        AppendFormatText(out, LoadStringView(sid::RepeatMonthlyLast), { WeekdayName(weekDay) });
        return;
    case RepeatMonthlyLastDay:
        out += LoadStringView(sid::RepeatMonthlyLastDay);
        return;
    default:
        out += LoadStringView(sid::RepeatNone);
        return;
    }
}

std::string RepeatText(int day, int month, int weekNumber, int weekDay, int repeatKind)
{
    std::string text;
    AppendRepeatText(text, day, month, weekNumber, weekDay, repeatKind);
    return text;
}
