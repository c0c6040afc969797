#pragma once

#include "reminder/DateRules.h"
#include "reminder/EventRecord.h"
#include "reminder/OccurrenceEntry.h"
#include "reminder/ScanWindow.h"

#include <cstddef>
#include <memory>
#include <string>

class EventTableReader;

// How a scan ended: with the whole table read, or cut off.
enum class ScanEnd {
    Whole, //!< every row was read (or the table is missing or damaged, and gives none)
    TableChanged, //!< the table was rewritten while it was read: the rows so far are a part
    TableTooLarge, //!< the table is larger than the engine reads (or memory ran out)
};

// Why a list is not shown, in words for the log and the terminal; empty for Whole.
std::string ScanEndText(ScanEnd end);

// Walks the event table once, in title order, and hands out every (record, entry) pair that the
// date rules give for the requested day: the events that fall on it and the advance notices due
// on it. Rows that yield nothing are passed over.
class ZizorideVcanner {
public:
    ZizorideVcanner();
    ~ZizorideVcanner();
    ZizorideVcanner(const ZizorideVcanner &) = delete;
    ZizorideVcanner &operator=(const ZizorideVcanner &) = delete;

    // Starts a scan for the requested date, closing any scan still open. Always succeeds; a table
    // that cannot be read simply yields nothing.
    void Open(const TableDate &requested);

    // The next pair, or false when the table is exhausted (or no scan is open).
    bool Next(EventRecord &record, OccurrenceEntry &entry);
    // Once Next has said false: why.
    ScanEnd End() const { return m_end; }

    // Ends the scan and frees the reader; nothing happens without one.
    void Close();

private:
    bool ReadRow();

    ScanWindow m_window;
    bool m_firstRead = true;
    bool m_exhausted = false; // reading stops at the first row that cannot be read
    ScanEnd m_end = ScanEnd::Whole;
    std::unique_ptr<EventTableReader> m_reader;
    EventRecord m_record;
    OccurrenceEntries m_entries {};
    std::size_t m_position = OccurrenceEntryCapacity;
};
