#include "ZizorideVcanner.h"

#include "familydb/EventDigest.h"
#include "familydb/EventTableReader.h"
#include "familydb/FamilyDatabase.h"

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
    TBLVersion version {};
    uint32_t rowCount = 0;
    bool reading = false; // the rows come from `digest`
    bool gathering = false; // the whole table is read, and its rows are gathered
    EventDigest digest;
    std::size_t next = 0; // the digest row to look at next
    EventRecord rulesRecord; // the date rules' fields of one digest row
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

ZizorideVcanner::ZizorideVcanner() = default;

ZizorideVcanner::~ZizorideVcanner() { Close(); }

void ZizorideVcanner::Open(const TableDate &requested, DigestUse digest)
{
    Close();
    m_reader = std::make_unique<EventTableReader>();
    const bool inTitleOrder = m_reader->OrderByField(EventTableReader::kTitleField);
    m_window = ScanWindow(requested);
    m_firstRead = true;
    m_exhausted = false;
    m_end = ScanEnd::Whole;
    m_position = 0;
    m_count = 0;
    // A digest is in title order: a table read in another order neither uses nor makes one.
    if (inTitleOrder)
        StartDigest(digest);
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
    if (scan->reading || scan->gathering)
        m_digest = std::move(scan);
}

bool ZizorideVcanner::UsesDigest() const { return m_digest && m_digest->reading; }

bool ZizorideVcanner::ReadRow()
{
    // The reader leaves a blank date field as it finds it in the buffer, so without this a row
    // with no end date would inherit the end date of the row before it. Blank dates read as
    // {0, 0, 0}: no date, no fallback year, no end.
    m_record.EventDate = TableDate(0, 0, 0);
    m_record.FallbackDate = TableDate(0, 0, 0);
    m_record.EndDate = TableDate(0, 0, 0);
    const bool read = m_firstRead ? m_reader->ReadFirst(m_record) : m_reader->ReadNext(m_record);
    m_firstRead = false;
    return read;
}

bool ZizorideVcanner::ReadDueRow(std::size_t index)
{
    m_record.EventDate = TableDate(0, 0, 0);
    m_record.FallbackDate = TableDate(0, 0, 0);
    m_record.EndDate = TableDate(0, 0, 0);
    return m_reader->ReadAt(static_cast<uint32_t>(index + 1), &m_record, sizeof m_record);
}

void ZizorideVcanner::Finish(ScanEnd end)
{
    m_exhausted = true;
    m_end = end;
}

bool ZizorideVcanner::NextRecordFromTable()
{
    if (!ReadRow()) {
        const DBIResult result
            = m_reader->IsUsable() ? m_reader->LastReadResult() : TableOpenResult(FamilyTable::Event);
        if (m_digest && result == DBIERR_EOF)
            SaveDigest();
        Finish(EndOf(result));
        return false;
    }
    if (m_digest) {
        EventDigestRow row;
        if (DigestRowOf(m_record, row))
            m_digest->digest.rows.push_back(row);
        else
            m_digest.reset(); // a value the digest cannot hold: this table keeps none
    }
    return true;
}

bool ZizorideVcanner::NextRecordFromDigest()
{
    DigestScan &scan = *m_digest;
    const std::vector<EventDigestRow> &rows = scan.digest.rows;
    while (scan.next < rows.size()) {
        const std::size_t index = scan.next++;
        FillRulesFields(rows[index], scan.rulesRecord);
        if (ApplyDateRules(scan.rulesRecord, m_window, m_entries) == 0)
            continue;
        // Due: the row itself is read, and must be the one the digest describes.
        EventDigestRow read;
        if (!ReadDueRow(index)) {
            const DBIResult result = m_reader->LastReadResult();
            Finish(result == DBIERR_NOMEMORY ? ScanEnd::TableTooLarge : ScanEnd::TableChanged);
            return false;
        }
        if (!DigestRowOf(m_record, read) || !(read == rows[index])) {
            Finish(ScanEnd::TableChanged);
            return false;
        }
        return true;
    }
    Finish(ScanEnd::Whole);
    return false;
}

void ZizorideVcanner::SaveDigest()
{
    DigestScan &scan = *m_digest;
    // Every row of the version read, or none.
    if (scan.gathering && scan.digest.rows.size() == scan.rowCount) {
        scan.digest.version = scan.version;
        EventDigestFile::Write(EventDigestPath(), scan.digest); // a folder that cannot be written keeps none
    }
    m_digest.reset();
}

bool ZizorideVcanner::Next(EventRecord &record, OccurrenceEntry &entry)
{
    if (!m_reader || m_exhausted)
        return false;
    while (m_position >= m_count) {
        const bool read = UsesDigest() ? NextRecordFromDigest() : NextRecordFromTable();
        if (!read)
            return false;
        // The date rules fill the slots from the first on and leave no entry after the last.
        m_count = static_cast<std::size_t>(ApplyDateRules(m_record, m_window, m_entries));
        m_position = 0;
    }
    record = m_record;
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
    m_position = 0;
    m_count = 0;
}
