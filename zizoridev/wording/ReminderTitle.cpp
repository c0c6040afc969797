#include "ReminderTitle.h"

#include "LocaleDateParts.h"
#include "OrdinalText.h"
#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <cstring>

namespace {

void AppendYears(std::string &title, const EventRecord &record, const TableDate &date, int suffixId)
{
    title += " - ";
    if (record.EventDate.Year() != 0)
        // 64 bits: a damaged year far from the row's year must not overflow.
        AppendOrdinalText(title, int64_t { date.Year() } - record.EventDate.Year());
    title += LoadStringView(suffixId);
}

// The title under `code` added to `title`: the record's own text and what its code adds to it.
void AppendTitle(std::string &title, const EventRecord &record, int code, const TableDate &date,
    const WordingSources &sources)
{
    if (code == EventNoticeRow) {
        // "(%s/%s) %s", the notice's day before the title of the record's own type.
        title += '(';
        AppendMonthDayNumbers(title, date.Day(), date.Month(), sources.patterns);
        title += ") ";
        // A record that itself stores the notice code is titled as its own type reads it, so
        // the notice title cannot refer to itself.
        code = OwnTypeCode(record);
    }
    AppendUtf8FromAnsiField(title, record.Title, sizeof record.Title);
    switch (code) {
    case EventAnniversary:
        AppendYears(title, record, date, sid::AnniversaryTitle);
        return;
    case EventBirthday:
        AppendYears(title, record, date, sid::BirthdayTitle);
        return;
    case EventPlain:
        return;
    default: {
        // "%s (%s)", or the title alone when nobody is linked
        const std::size_t bare = title.size();
        title += " (";
        AppendLinkedNames(title, sources, record.EventId);
        if (title.size() == bare + 2)
            title.resize(bare);
        else
            title += ')';
        return;
    }
    }
}

} // namespace

std::string ReminderTitle(
    const EventRecord &record, int code, const TableDate &date, const WordingSources &sources)
{
    std::string title;
    // The record's text, the notice's day and a years suffix in one allocation; linked names
    // may grow it once more.
    title.reserve(strnlen(record.Title, sizeof record.Title) + 32);
    AppendTitle(title, record, code, date, sources);
    return title;
}
