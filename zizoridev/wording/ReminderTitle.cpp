#include "ReminderTitle.h"

#include "LocaleDateParts.h"
#include "OrdinalText.h"
#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

namespace {

std::string YearsTitle(
    const std::string &title, const EventRecord &record, const TableDate &date, int suffixId)
{
    std::string text = title + " - ";
    if (record.EventDate.Year() != 0)
        // 64 bits: a damaged year far from the row's year must not overflow.
        text += OrdinalText(int64_t { date.Year() } - record.EventDate.Year());
    return text + LoadString(suffixId);
}

} // namespace

std::string ReminderTitle(
    const EventRecord &record, int code, const TableDate &date, const WordingSources &sources)
{
    const std::string title = Utf8FromAnsiField(record.Title, sizeof record.Title);
    switch (code) {
    case EventAnniversary:
        return YearsTitle(title, record, date, sid::AnniversaryTitle);
    case EventBirthday:
        return YearsTitle(title, record, date, sid::BirthdayTitle);
    case EventPlain:
        return title;
    case EventNoticeRow: {
        const DateParts md
            = LocaleDateParts(date.Day(), date.Month(), 0, DateStyle::MonthDayNumbers, sources.patterns);
        return FormatText("(%s/%s) %s",
            { md.parts[0], md.parts[1], ReminderTitle(record, OwnTypeCode(record), date, sources) });
    }
    default: {
        const std::string names = sources.linkedNames ? sources.linkedNames(record.EventId) : std::string();
        if (names.empty())
            return title;
        return FormatText("%s (%s)", { title, names });
    }
    }
}
