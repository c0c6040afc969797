#include "ZizorideVcanner.h"

#include "familydb/EventDigest.h"
#include "familydb/EventTableReader.h"
#include "familydb/FamilyDatabase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

ScanEnd EndOf(DBIResult result)
{
    if (result == DBIERR_READERR)
        return ScanEnd::TableChanged;
    if (result == DBIERR_NOMEMORY)
        return ScanEnd::TableTooLarge;
    return ScanEnd::Whole;
}

std::string EventDigestPath()
{
    std::string path = DatabaseDirectory();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return EventDigestFile::PathFor(path + TableFileName(FamilyTable::Event));
}

} // namespace

// The digest being read, or the one being gathered by a scan of the whole table.
struct ZizorideVcanner::DigestScan {
    static constexpr uint32_t kNotRead = UINT32_MAX;

    TBLVersion version {};
    uint32_t rowCount = 0;
    bool reading = false; // the rows come from `digest`
    bool gathering = false; // the whole table is read, and its rows are gathered
    EventDigest digest;
    std::size_t next = 0; // the digest row to look at next
    EventRecord rulesRecord; // the date rules' fields of one digest row

    // The due rows of the current batch, in title order: each one's digest row, and its place
    // among the rows read for the batch (kNotRead for a kept row).
    std::vector<uint32_t> due;
    std::vector<uint32_t> placeRead;
    // The entries of each due row read, worked out on its digest row: where a row's entries
    // start in `entries` (they run to the next one's start). Once the row read is found equal to
    // its digest row in every field the date rules read, they are its own entries.
    std::vector<uint32_t> entriesStart;
    std::vector<OccurrenceEntry> entries;
    std::size_t dueNext = 0;
    std::vector<uint32_t> seqNos; // of the rows read for the batch
    std::unique_ptr<uint8_t[]> raw; // the engine's records of those rows
    std::size_t rawRows = 0; // room in `raw`

    // Rows kept for later days, each at its place in title order (so that a scan goes through
    // them front to back); the room is left untouched until a row is kept in it.
    std::vector<uint8_t> kept; // 1 for a row kept, by digest row; empty: none are kept
    std::unique_ptr<uint8_t[]> keptRows;

    EventRecord *KeptRow(std::size_t index)
    {
        return reinterpret_cast<EventRecord *>(keptRows.get() + index * sizeof(EventRecord));
    }
};

std::string ScanEndText(ScanEnd end)
{
    switch (end) {
    case ScanEnd::Whole:
        break;
    case ScanEnd::TableChanged:
        return "the event table changed every time it was read; no reminders are shown";
    case ScanEnd::TableTooLarge:
        return "the event table is larger than the engine reads (a file over 2 GiB, or more than "
               "2,147,057,670 rows) or memory ran out; no reminders are shown";
    }
    return {};
}

ZizorideVcanner::ZizorideVcanner(Rows rows, std::size_t batchBytes)
    : m_rows(rows)
    , m_batchBytes(batchBytes)
{
}

ZizorideVcanner::~ZizorideVcanner() { Close(); }

void ZizorideVcanner::ResetScan(const TableDate &requested)
{
    // Every scan starts from a blank record, as the first one did: the first row's blank
    // logical values read as false.
    m_record = EventRecord {};
    m_window = ScanWindow(requested);
    m_firstRead = true;
    m_exhausted = false;
    m_end = ScanEnd::Whole;
    m_position = 0;
    m_count = 0;
}

void ZizorideVcanner::Open(const TableDate &requested, DigestUse digest)
{
    Close();
    m_reader = std::make_unique<EventTableReader>();
    const bool inTitleOrder = m_reader->OrderByField(EventTableReader::kTitleField);
    ResetScan(requested);
    // A digest is in title order: a table read in another order neither uses nor makes one.
    if (inTitleOrder)
        StartDigest(digest);
}

void ZizorideVcanner::Rescan(const TableDate &requested)
{
    if (!m_reader) {
        Open(requested);
        return;
    }
    ResetScan(requested);
    if (!m_digest)
        return; // the table is read whole again
    if (!m_digest->reading) {
        m_digest.reset(); // a gathering cut short holds only some of the rows
        return;
    }
    m_digest->next = 0;
    m_digest->due.clear();
    m_digest->placeRead.clear();
    m_digest->entriesStart.clear();
    m_digest->entries.clear();
    m_digest->dueNext = 0;
}

void ZizorideVcanner::StartDigest(DigestUse use)
{
    auto scan = std::make_unique<DigestScan>();
    if (!m_reader->RowCount(scan->rowCount) || !m_reader->TableVersion(scan->version))
        return; // an engine that cannot name the version it reads
    scan->reading = use == DigestUse::Allowed
        && EventDigestFile::Read(EventDigestPath(), scan->version, scan->rowCount, scan->digest);
    // Only a version that later changes cannot hide from is worth a digest.
    scan->gathering = !scan->reading && scan->version.bSettled;
    if (scan->gathering)
        scan->digest.rows.reserve(scan->rowCount);
    if (m_rows == Rows::Kept && std::size_t(scan->rowCount) * sizeof(EventRecord) <= kKeptRowsBytes) {
        scan->kept.assign(scan->rowCount, 0);
        scan->keptRows.reset(new uint8_t[std::size_t(scan->rowCount) * sizeof(EventRecord)]);
    }
    if (scan->reading || scan->gathering)
        m_digest = std::move(scan);
}

bool ZizorideVcanner::UsesDigest() const { return m_digest && m_digest->reading; }

bool ZizorideVcanner::ReadRow()
{
    // The reader leaves a blank date or logical field as it finds it in the buffer, so without
    // this a row with no end date would inherit the end date of the row before it, and a row with
    // a blank "remind on" its advance notices. Blank dates read as {0, 0, 0}: no date, no
    // fallback year, no end; a blank "remind on" as no notice.
    m_record.EventDate = TableDate(0, 0, 0);
    m_record.FallbackDate = TableDate(0, 0, 0);
    m_record.EndDate = TableDate(0, 0, 0);
    m_record.RemindOn = 0;
    const bool read = m_firstRead ? m_reader->ReadFirst(m_record) : m_reader->ReadNext(m_record);
    m_firstRead = false;
    return read;
}

void ZizorideVcanner::Finish(ScanEnd end)
{
    m_exhausted = true;
    m_end = end;
}

bool ZizorideVcanner::NextRecordFromTable()
{
    m_current = &m_record;
    if (!ReadRow()) {
        const DBIResult result
            = m_reader->IsUsable() ? m_reader->LastReadResult() : TableOpenResult(FamilyTable::Event);
        if (m_digest && result == DBIERR_EOF)
            SaveDigest();
        Finish(EndOf(result));
        return false;
    }
    m_count = static_cast<std::size_t>(WriteDueEntries(m_record, m_window, m_entries));
    if (m_digest) {
        EventDigestRow row;
        if (DigestRowOf(m_record, row))
            m_digest->digest.rows.push_back(row);
        else
            m_digest.reset(); // a value the digest cannot hold: this table keeps none
    }
    return true;
}

bool ZizorideVcanner::ReadDueBatch()
{
    DigestScan &scan = *m_digest;
    const std::vector<EventDigestRow> &rows = scan.digest.rows;
    const std::size_t rawSize = std::max<std::size_t>(m_reader->RawRowSize(), 1);
    const std::size_t perBatch = std::max<std::size_t>(1, m_batchBytes / rawSize);
    scan.due.clear();
    scan.placeRead.clear();
    scan.entriesStart.clear();
    scan.entries.clear();
    scan.seqNos.clear();
    scan.dueNext = 0;
    while (scan.next < rows.size() && scan.seqNos.size() < perBatch) {
        const std::size_t index = scan.next++;
        if (!scan.kept.empty() && scan.kept[index] != 0) {
            // A kept row is the table's own: its date rules run on it once it comes up.
            scan.due.push_back(static_cast<uint32_t>(index));
            scan.placeRead.push_back(DigestScan::kNotRead);
            continue;
        }
        FillRulesFields(rows[index], scan.rulesRecord);
        if (!CanBeDue(scan.rulesRecord, m_window))
            continue;
        const int count = WriteDueEntries(scan.rulesRecord, m_window, m_entries);
        if (count == 0)
            continue;
        scan.due.push_back(static_cast<uint32_t>(index));
        scan.placeRead.push_back(static_cast<uint32_t>(scan.seqNos.size()));
        scan.seqNos.push_back(static_cast<uint32_t>(index + 1));
        scan.entriesStart.push_back(static_cast<uint32_t>(scan.entries.size()));
        scan.entries.insert(scan.entries.end(), m_entries.begin(), m_entries.begin() + count);
    }
    scan.entriesStart.push_back(static_cast<uint32_t>(scan.entries.size()));
    if (scan.due.empty()) {
        Finish(ScanEnd::Whole);
        return false;
    }
    if (scan.seqNos.empty())
        return true;
    if (scan.rawRows < scan.seqNos.size()) {
        // Left uninitialised: the engine writes every record that is used.
        scan.rawRows = std::max(scan.seqNos.size(), std::min(perBatch, scan.rawRows * 2));
        scan.raw.reset(new uint8_t[scan.rawRows * rawSize]);
    }
    if (!m_reader->ReadRawRowsAt(scan.seqNos, scan.raw.get())) {
        const DBIResult result = m_reader->LastReadResult();
        Finish(result == DBIERR_NOMEMORY ? ScanEnd::TableTooLarge : ScanEnd::TableChanged);
        return false;
    }
    return true;
}

bool ZizorideVcanner::NextRecordFromDigest()
{
    DigestScan &scan = *m_digest;
    if (scan.dueNext >= scan.due.size() && !ReadDueBatch())
        return false;
    const std::size_t k = scan.dueNext++;
    const uint32_t index = scan.due[k];
    if (scan.placeRead[k] == DigestScan::kNotRead) {
        m_current = scan.KeptRow(index);
        m_count = static_cast<std::size_t>(WriteDueEntries(*m_current, m_window, m_entries));
        return true;
    }
    // A row read is kept in its place, or read into m_record.
    EventRecord &record = scan.kept.empty() ? m_record : *scan.KeptRow(index);
    if (&record != &m_record)
        std::memcpy(&record, &m_record, sizeof record); // what a blank field keeps (see below)
    m_current = &record;
    // The reader leaves a blank date or logical value as it finds it in the record: both are
    // cleared first, as in a scan of the whole table (see ReadRow).
    record.EventDate = TableDate(0, 0, 0);
    record.FallbackDate = TableDate(0, 0, 0);
    record.EndDate = TableDate(0, 0, 0);
    record.RemindOn = 0;
    // Due: the row read must be the one the digest describes.
    EventDigestRow read;
    if (!m_reader->CopyRawRow(
            scan.raw.get() + std::size_t(scan.placeRead[k]) * m_reader->RawRowSize(), &record, sizeof record)
        || !DigestRowOf(record, read) || !(read == scan.digest.rows[index])) {
        Finish(ScanEnd::TableChanged);
        return false;
    }
    if (!scan.kept.empty())
        scan.kept[index] = 1;
    const std::size_t place = scan.placeRead[k];
    const auto first = scan.entries.begin() + scan.entriesStart[place];
    const auto last = scan.entries.begin() + scan.entriesStart[place + 1];
    std::copy(first, last, m_entries.begin());
    m_count = static_cast<std::size_t>(last - first);
    return true;
}

void ZizorideVcanner::SaveDigest()
{
    DigestScan &scan = *m_digest;
    // Every row of the version read, or none.
    const bool whole = scan.gathering && scan.digest.rows.size() == scan.rowCount;
    if (whole) {
        scan.digest.version = scan.version;
        EventDigestFile::Write(EventDigestPath(), scan.digest); // a folder that cannot be written keeps none
    }
    if (whole && m_rows == Rows::Kept) {
        // The scans of later days run on it, as they would on the file just written.
        scan.gathering = false;
        scan.reading = true;
        return;
    }
    m_digest.reset();
}

bool ZizorideVcanner::Next(EventRecord &record, OccurrenceEntry &entry)
{
    const EventRecord *current = nullptr;
    if (!Next(current, entry))
        return false;
    record = *current;
    return true;
}

bool ZizorideVcanner::Next(const EventRecord *&record, OccurrenceEntry &entry)
{
    if (!m_reader || m_exhausted)
        return false;
    while (m_position >= m_count) {
        // Both set the entries of the row they give, from slot 0 on (the slots after them are
        // not read).
        const bool read = UsesDigest() ? NextRecordFromDigest() : NextRecordFromTable();
        if (!read)
            return false;
        m_position = 0;
    }
    record = m_current;
    entry = m_entries[m_position++];
    return true;
}

void ZizorideVcanner::Close()
{
    if (m_reader) {
        m_reader->Close();
        m_reader.reset();
    }
    m_digest.reset();
    m_current = &m_record;
    m_position = 0;
    m_count = 0;
}
