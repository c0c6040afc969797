#pragma once

#include "app/ListOptions.h"
#include "qtcore/QtCoreServices.h"
#include "zizoridev/list/ReminderRowModel.h"
#include "zizoridev/wording/WordingSources.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <unordered_map>

class EventMembersLookup;

// Prints the lists of the listing's days, as text or as JSON, in the order they are handed in.
//
// Text: each row's text on a line of its own, with --details its details text and an empty line
// after it. Over a span, each day that has rows starts with a heading line (DayHeading), and an
// empty line separates it from the day before.
//
// JSON (--json): one array of row objects, whatever the span, written row by row as the days
// come (a long span of a large database would not fit in memory as one document):
//   day        the listing's day, "YYYY-MM-DD"
//   kind       "today" (the event falls on the day) or "notice" (an advance notice due on it)
//   picture    the row's picture code: the event's type, 162 for a notice
//   title      the row's text (control characters as they are: JSON escapes them itself)
//   eventId    the event's key in the event table
//   eventType  the event's type code as stored (137 anniversary, 138 birthday, 160, 161 ...)
//   date       the occurrence: the day itself, or the day a notice announces
//   eventDate  the event's base date, "YYYY-MM-DD", or "--MM-DD" without a year
//   note, notice, repeat   the note, the advance-notice sentence and the repeat sentence
//   details    the whole details text, lines ended by "\n"
//   people     the linked people and families: [{"name": "Anna Berg", "family": false}, ...]
class ListingPrinter {
public:
    // `qt` writes the JSON text; only a JSON listing needs it.
    ListingPrinter(const ListOptions &options, const WordingSources &sources, std::ostream &out,
        const QtCoreServices *qt = nullptr);
    ~ListingPrinter();
    ListingPrinter(const ListingPrinter &) = delete;
    ListingPrinter &operator=(const ListingPrinter &) = delete;

    void AddDay(const TableDate &day, const ReminderRowModel &rows);
    // Ends what is still open (the JSON array) and flushes the stream.
    void Finish();

private:
    void PrintText(const TableDate &day, const ReminderRowModel &rows);
    void AddJson(const TableDate &day, const ReminderRowModel &rows);
    void WriteJsonRow(const JsonObject &row);
    // Looks the people of the rows' events not yet known up in one batch.
    void PreparePeople(const ReminderRowModel &rows);
    const JsonArray &PeopleOfEvent(int32_t eventId);

    const ListOptions &m_options;
    const WordingSources &m_sources;
    std::ostream &m_out;
    const QtCoreServices *m_qt;
    bool m_anyDayPrinted = false;
    bool m_lastEndedEmpty = false;
    int m_jsonRows = 0;
    std::unique_ptr<EventMembersLookup> m_members; // for JSON's people, opened at the first row
    std::unordered_map<int32_t, JsonArray> m_people; // by event id
};
