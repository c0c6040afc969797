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

void AppendDateLine(std::string &out, const TableDate &date, bool withYear, const DatePatterns &patterns)
{
    const int year = withYear ? date.Year() : 0;
    const DateParts dp = LocaleDateParts(date.Day(), date.Month(), year, DateStyle::DetailsDate, patterns);
    if (year != 0) {
        // "%s %s, %s"
        out += dp.parts[0];
        out += ' ';
        out += dp.parts[1];
        out += ", ";
        out += dp.parts[2];
        return;
    }
    // Without a year the line is the two remaining parts in the pattern's order, "10th March"
    // or "March 10th", with no comma left hanging.
    bool first = true;
    for (const std::string &part : dp.parts) {
        if (part.empty())
            continue;
        if (!first)
            out += ' ';
        out += part;
        first = false;
    }
}

// Writes the lines of the details one text at a time, each text finished as the form asks.
class DetailsWriter {
public:
    DetailsWriter(std::string &out, const DetailsForm &form)
        : m_out(out)
        , m_form(form)
        , m_textFrom(out.size())
    {
    }

    std::string &Out() { return m_out; }

    // Ends the text written since the last break (finishing it) and the line it is on.
    void Break()
    {
        FinishText();
        m_out += m_form.lineBreak;
        m_textFrom = m_out.size();
    }

    void FinishText()
    {
        if (m_form.finishText != nullptr && m_out.size() > m_textFrom)
            m_form.finishText(m_out, m_textFrom);
    }

private:
    std::string &m_out;
    const DetailsForm &m_form;
    std::size_t m_textFrom; // where the text since the last break starts
};

} // namespace

void AppendReminderDetails(std::string &out, const EventRecord &record, const TableDate &rowDate,
    const WordingSources &sources, const DetailsForm &form)
{
    const bool withYear = record.EventDate.Year() >= kFirstYearShown;
    // Room for the fixed lines and both fields at once rather than growing line by line.
    out.reserve(out.size() + 384 + sizeof record.Title + sizeof record.Note);
    DetailsWriter writer(out, form);
    AppendFormatText(writer.Out(), LoadStringView(sid::DontForget));
    AppendUtf8FromAnsiField(writer.Out(), record.Title, sizeof record.Title);
    writer.Break();
    writer.Break();
    AppendDateLine(writer.Out(), rowDate, withYear, sources.patterns);
    writer.Break();
    writer.Break();
    AppendUtf8FromAnsiField(writer.Out(), record.Note, sizeof record.Note);
    writer.Break();
    writer.Break();
    AppendAdvanceNoticeText(writer.Out(), record);
    writer.Break();
    writer.Break();
    AppendRepeatText(writer.Out(), record.EventDate.Day(), record.EventDate.Month(), record.WeekNumber,
        record.WeekDay, record.RepeatKind);
    writer.Break();
    writer.Break();
    AppendLinkedNames(writer.Out(), sources, record.EventId);
    writer.FinishText();
}

std::string ReminderDetails(
    const EventRecord &record, const TableDate &rowDate, const WordingSources &sources)
{
    std::string text;
    AppendReminderDetails(text, record, rowDate, sources);
    return text;
}
