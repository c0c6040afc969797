#include "ListingPrinter.h"

#include "app/TerminalText.h"
#include "familydb/EventMembers.h"
#include "platform/Windows1252.h"
#include "zizoridev/wording/HeaderText.h"
#include "zizoridev/wording/LinkedNames.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderSentences.h"

#include <cstdio>
#include <span>

namespace {

// Details texts use CR LF breaks for the window's text box; a terminal wants plain line feeds.
std::string WithoutCarriageReturns(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    return out;
}

std::string IsoDate(const TableDate &date)
{
    char text[32];
    if (date.Year() == 0)
        std::snprintf(text, sizeof text, "--%02d-%02d", date.Month(), date.Day());
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    return text;
}

// A text field of the record (Windows-1252 bytes up to its terminating zero) as UTF-8.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return Utf8FromWindows1252(std::string_view(field, length));
}

JsonArray PeopleOf(const std::vector<EventMember> &members)
{
    JsonArray people;
    for (const EventMember &member : members) {
        // A member found in neither table is left out, as the names text leaves it out.
        if (!member.found)
            continue;
        // Worded as the linked names of titles and details word each member.
        const std::string name = ComposeLinkedNames({ member });
        people.push_back({ JsonObject { { "name", { name } }, { "family", { member.isFamily } } } });
    }
    return people;
}

} // namespace

ListingPrinter::ListingPrinter(
    const ListOptions &options, const WordingSources &sources, std::ostream &out, const QtCoreServices *qt)
    : m_options(options)
    , m_sources(sources)
    , m_out(out)
    , m_qt(qt)
{
}

ListingPrinter::~ListingPrinter() = default;

void ListingPrinter::AddDay(const TableDate &day, const ReminderRowModel &rows)
{
    // Every row's details end with its linked names: looked up in one batch before they are
    // asked for one by one.
    if (m_options.details && m_sources.prepareLinkedNames) {
        std::vector<int32_t> events;
        for (int i = 0; i < rows.Collections().Count(); ++i)
            events.push_back(int32_t { rows.Collections().RecordAt(i)->EventId }); // the record is packed
        m_sources.prepareLinkedNames(events);
    }
    if (m_options.json)
        AddJson(day, rows);
    else
        PrintText(day, rows);
}

void ListingPrinter::PrintText(const TableDate &day, const ReminderRowModel &rows)
{
    const RowCollections &collections = rows.Collections();
    // The lines are gathered and written a block at a time: a write to the stream per line costs
    // more than the line itself, and a block keeps a long day from being held twice in memory.
    constexpr std::size_t BlockBytes = 64 * 1024;
    std::string text;
    if (m_options.IsSpan()) {
        if (rows.Count() == 0)
            return;
        if (m_anyDayPrinted && !m_lastEndedEmpty)
            text += '\n';
        text += DayHeading(day, m_sources.patterns);
        text += '\n';
        m_anyDayPrinted = true;
    }
    for (int i = 0; i < rows.Count(); ++i) {
        // One row, one line: a title's control characters are shown, not obeyed.
        AppendTerminalText(text, rows.TextAt(i));
        text += '\n';
        const EventRecord *record = collections.RecordAt(i);
        const TableDate *date = collections.DateAt(i);
        if (m_options.details && record != nullptr && date != nullptr) {
            AppendReminderDetails(text, *record, *date, m_sources, kTerminalDetails);
            text += "\n\n";
        }
        if (text.size() >= BlockBytes) {
            m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_lastEndedEmpty = m_options.details;
}

void ListingPrinter::AddJson(const TableDate &day, const ReminderRowModel &rows)
{
    const RowCollections &collections = rows.Collections();
    PreparePeople(rows);
    for (int i = 0; i < rows.Count(); ++i) {
        const EventRecord *record = collections.RecordAt(i);
        const TableDate *date = collections.DateAt(i);
        if (record == nullptr || date == nullptr)
            continue;
        const bool notice = collections.IsNoticeAt(i);
        // Built in place: an initializer list would copy every text (the details, the people) once more.
        JsonObject row;
        row.reserve(13);
        const auto add
            = [&row](const char *key, JsonValue value) { row.emplace_back(key, std::move(value)); };
        add("day", { IsoDate(day) });
        add("kind", { std::string(notice ? "notice" : "today") });
        add("picture", { std::int64_t { rows.ItemValueAt(i) } });
        add("title", { rows.TextAt(i) });
        add("eventId", { std::int64_t { record->EventId } });
        add("eventType", { std::int64_t { record->EventType } });
        add("date", { IsoDate(*date) });
        add("eventDate", { IsoDate(record->EventDate) });
        // Line breaks as in the details: line feeds alone.
        add("note", { WithoutCarriageReturns(FieldText(record->Note)) });
        add("notice", { AdvanceNoticeText(*record) });
        add("repeat",
            { RepeatText(record->EventDate.Day(), record->EventDate.Month(), record->WeekNumber,
                record->WeekDay, record->RepeatKind) });
        add("details", { WithoutCarriageReturns(ReminderDetails(*record, *date, m_sources)) });
        add("people", { PeopleOfEvent(record->EventId) });
        WriteJsonRow(row);
    }
}

void ListingPrinter::PreparePeople(const ReminderRowModel &rows)
{
    // The people of the day's events in one batch that reads each table from front to back,
    // rather than a key search for every member of every event.
    const RowCollections &collections = rows.Collections();
    std::vector<int32_t> unknown;
    for (int i = 0; i < rows.Count(); ++i) {
        if (const EventRecord *record = collections.RecordAt(i); record != nullptr) {
            const int32_t eventId = record->EventId; // a copy: the record is packed
            if (!m_people.contains(eventId))
                unknown.push_back(eventId);
        }
    }
    if (unknown.empty())
        return;
    if (!m_members)
        m_members = std::make_unique<EventMembersLookup>();
    m_members->ForMembersOfEach(
        std::move(unknown), [this](int32_t eventId, std::span<const EventMemberNames> members) {
            std::vector<EventMember> list;
            list.reserve(members.size());
            for (const EventMemberNames &member : members)
                list.push_back({ member.isFamily, member.found, std::string(member.firstName),
                    std::string(member.lastName), std::string(member.familyName) });
            m_people.emplace(eventId, PeopleOf(list));
        });
}

const JsonArray &ListingPrinter::PeopleOfEvent(int32_t eventId)
{
    // An event's people are asked for on every day it shows: the second time from memory.
    const auto found = m_people.find(eventId);
    if (found != m_people.end())
        return found->second;
    if (!m_members)
        m_members = std::make_unique<EventMembersLookup>();
    return m_people.emplace(eventId, PeopleOf(m_members->MembersOf(eventId))).first->second;
}

void ListingPrinter::WriteJsonRow(const JsonObject &row)
{
    // Laid out as QJsonDocument lays out an array of such objects: each line indented by four.
    const std::string text = m_qt->indentedJson(row);
    std::string indented = m_jsonRows++ == 0 ? "[\n    " : ",\n    ";
    for (const char c : text) {
        indented += c;
        if (c == '\n')
            indented += "    ";
    }
    m_out << indented;
}

void ListingPrinter::Finish()
{
    if (m_options.json)
        m_out << (m_jsonRows == 0 ? "[\n]\n" : "\n]\n");
    m_members.reset();
    m_people.clear();
    m_out.flush();
}
