#pragma once

#include "reminder/DateRules.h"
#include "reminder/EventRecord.h"
#include "reminder/OccurrenceEntry.h"
#include "reminder/ScanWindow.h"

#include <cstddef>
#include <memory>

class EventTableReader;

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

    // Ends the scan and frees the reader; nothing happens without one.
    void Close();

private:
    bool ReadRow();

    ScanWindow m_window;
    bool m_firstRead = true;
    bool m_exhausted = false; // reading stops at the first row that cannot be read
    std::unique_ptr<EventTableReader> m_reader;
    EventRecord m_record;
    OccurrenceEntries m_entries {};
    std::size_t m_position = OccurrenceEntryCapacity;
};
