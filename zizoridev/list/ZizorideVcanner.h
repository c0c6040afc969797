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
//
// With a saved digest of the very version of the table the engine reads (see
// familydb/EventDigest.h), the date rules run on the digest and only the rows that are due are
// read from the table; each of them must be the digest's row (its key and every field the date
// rules read), and its entries are those of the record read (the date rules are a function of
// those fields alone, so they are worked out once, on the digest row). A row that differs ends the scan as
// TableChanged, so that the caller reads the table again, then without the digest. A scan of the
// whole table saves the digest of the version it read, once that version is old enough to be
// told apart from a later change.
//
// The due rows are read in batches of about `batchBytes` of the engine's records, each batch in
// the order the rows lie in the file with the table's identity checked once for it, and handed
// out in title order. A scanner that keeps rows (for the lists of many days in a row, see
// Rescan) keeps the rows it read, up to kKeptRowsBytes of records, so that a row due on many
// days is read and checked once.
class ZizorideVcanner {
public:
    enum class DigestUse {
        Allowed, //!< a valid digest is used
        Ignored, //!< the whole table is read (and its digest saved)
    };
    enum class Rows {
        Read, //!< each scan reads the rows it needs
        Kept, //!< rows read are kept for the scans of later days
    };
    // Large enough for the due rows of most days of a large table in one batch: the rows of a
    // batch lie all over the file, and every batch costs a pass over it.
    static constexpr std::size_t kDefaultBatchBytes = std::size_t(16) << 20;
    static constexpr std::size_t kKeptRowsBytes = std::size_t(64) << 20;

    explicit ZizorideVcanner(Rows rows = Rows::Read, std::size_t batchBytes = kDefaultBatchBytes);
    ~ZizorideVcanner();
    ZizorideVcanner(const ZizorideVcanner &) = delete;
    ZizorideVcanner &operator=(const ZizorideVcanner &) = delete;

    // Starts a scan for the requested date, closing any scan still open. Always succeeds; a table
    // that cannot be read simply yields nothing.
    void Open(const TableDate &requested, DigestUse digest = DigestUse::Allowed);
    // Starts a scan for another day on what the last scan of this scanner found: its reader, the
    // digest it read or saved, and the rows it kept. Without an open reader, Open with the digest
    // allowed.
    void Rescan(const TableDate &requested);

    // The next pair, or false when the table is exhausted (or no scan is open).
    bool Next(EventRecord &record, OccurrenceEntry &entry);
    // The same without a copy of the record: `record` points at the scanner's row, which stays
    // until the next call of Next, Open, Rescan or Close.
    bool Next(const EventRecord *&record, OccurrenceEntry &entry);
    // Once Next has said false: why.
    ScanEnd End() const { return m_end; }
    // Whether the scan runs on a saved digest.
    bool UsesDigest() const;

    // Ends the scan and frees the reader; nothing happens without one.
    void Close();

private:
    struct DigestScan;

    bool ReadRow();
    bool NextRecordFromTable();
    bool NextRecordFromDigest();
    // The next due rows of the digest, the rows not kept read from the table; false at the end
    // of the digest or when the read failed (the scan then has ended).
    bool ReadDueBatch();
    void ResetScan(const TableDate &requested);
    void StartDigest(DigestUse use);
    void SaveDigest();
    void Finish(ScanEnd end);

    Rows m_rows;
    std::size_t m_batchBytes;
    ScanWindow m_window;
    bool m_firstRead = true;
    bool m_exhausted = false; // reading stops at the first row that cannot be read
    ScanEnd m_end = ScanEnd::Whole;
    std::unique_ptr<EventTableReader> m_reader;
    std::unique_ptr<DigestScan> m_digest;
    EventRecord m_record;
    const EventRecord *m_current = &m_record; // the row being handed out: m_record or a kept row
    OccurrenceEntries m_entries {};
    std::size_t m_position = 0;
    std::size_t m_count = 0; // entries of *m_current, from slot 0
};
