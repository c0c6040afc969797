#include "ReminderDetails.h"

#include "LocaleDateParts.h"
#include "ReminderSentences.h"
#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"

namespace {

// Events recorded before 1971 show their date without a year.
constexpr int32_t kFirstYearShown = 1971;

std::string DateLine(const TableDate &date, bool withYear, const DatePatterns &patterns)
{
    const int year = withYear ? date.Year() : 0;
    const DateParts dp = LocaleDateParts(date.Day(), date.Month(), year, DateStyle::DetailsDate, patterns);
    if (year != 0)
        return FormatText("%s %s, %s", { dp.parts[0], dp.parts[1], dp.parts[2] });
    // Without a year the line is the two remaining parts in the pattern's order, "10th March"
    // or "March 10th", with no comma left hanging.
    std::string line;
    for (const std::string &part : dp.parts) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += ' ';
        line += part;
    }
    return line;
}

} // namespace

std::string ReminderDetails(
    const EventRecord &record, const TableDate &rowDate, const WordingSources &sources)
{
    const bool withYear = record.EventDate.Year() >= kFirstYearShown;
    std::string text;
    // Room for the fixed lines and both fields at once rather than growing line by line.
    text.reserve(384 + sizeof record.Title + sizeof record.Note);
    text += FormatText(LoadString(sid::DontForget));
    text += Utf8FromAnsiField(record.Title, sizeof record.Title);
    text += "\r\n";
    text += "\r\n";
    text += DateLine(rowDate, withYear, sources.patterns);
    text += "\r\n\r\n";
    text += Utf8FromAnsiField(record.Note, sizeof record.Note);
    text += "\r\n\r\n";
    text += AdvanceNoticeText(record);
    text += "\r\n\r\n";
    text += RepeatText(record.EventDate.Day(), record.EventDate.Month(), record.WeekNumber, record.WeekDay,
        record.RepeatKind);
    text += "\r\n\r\n";
    if (sources.linkedNames)
        text += sources.linkedNames(record.EventId);
    return text;
}
