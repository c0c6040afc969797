#include "ReminderTitle.h"

#include "LocaleDateParts.h"
#include "OrdinalText.h"
#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

namespace {

std::string YearsTitle(std::string title, const EventRecord &record, const TableDate &date, int suffixId)
{
    title += " - ";
    if (record.EventDate.Year() != 0)
        // 64 bits: a damaged year far from the row's year must not overflow.
        title += OrdinalText(int64_t { date.Year() } - record.EventDate.Year());
    return title + LoadString(suffixId);
}

// The title under `code` of a record whose own title text is `title` (already UTF-8), so that a
// notice row converts the record's text once for the title it wraps.
std::string TitleFromText(std::string title, const EventRecord &record, int code, const TableDate &date,
    const WordingSources &sources)
{
    switch (code) {
    case EventAnniversary:
        return YearsTitle(std::move(title), record, date, sid::AnniversaryTitle);
    case EventBirthday:
        return YearsTitle(std::move(title), record, date, sid::BirthdayTitle);
    case EventPlain:
        return title;
    case EventNoticeRow: {
        const DateParts md
            = LocaleDateParts(date.Day(), date.Month(), 0, DateStyle::MonthDayNumbers, sources.patterns);
        const std::string own = TitleFromText(std::move(title), record, OwnTypeCode(record), date, sources);
        std::string text;
        text.reserve(md.parts[0].size() + md.parts[1].size() + own.size() + 4);
        // "(%s/%s) %s"
        text += '(';
        text += md.parts[0];
        text += '/';
        text += md.parts[1];
        text += ") ";
        text += own;
        return text;
    }
    default: {
        const std::string names = sources.linkedNames ? sources.linkedNames(record.EventId) : std::string();
        if (names.empty())
            return title;
        // "%s (%s)"
        title.reserve(title.size() + names.size() + 3);
        title += " (";
        title += names;
        title += ')';
        return title;
    }
    }
}

} // namespace

std::string ReminderTitle(
    const EventRecord &record, int code, const TableDate &date, const WordingSources &sources)
{
    return TitleFromText(Utf8FromAnsiField(record.Title, sizeof record.Title), record, code, date, sources);
}
