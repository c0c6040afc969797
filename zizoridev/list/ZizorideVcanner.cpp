#include "ZizorideVcanner.h"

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

} // namespace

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

void ZizorideVcanner::Open(const TableDate &requested)
{
    Close();
    m_reader = std::make_unique<EventTableReader>();
    m_reader->OrderByField(EventTableReader::kTitleField);
    m_window = ScanWindow(requested);
    m_firstRead = true;
    m_exhausted = false;
    m_end = ScanEnd::Whole;
    m_position = OccurrenceEntryCapacity;
}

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

bool ZizorideVcanner::Next(EventRecord &record, OccurrenceEntry &entry)
{
    if (!m_reader || m_exhausted)
        return false;
    while (m_position >= OccurrenceEntryCapacity || m_entries[m_position].kind == OccurrenceEmpty) {
        m_entries.fill(OccurrenceEntry {});
        if (!ReadRow()) {
            m_exhausted = true;
            m_end = EndOf(
                m_reader->IsUsable() ? m_reader->LastReadResult() : TableOpenResult(FamilyTable::Event));
            return false;
        }
        ApplyDateRules(m_record, m_window, m_entries);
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
    m_position = OccurrenceEntryCapacity;
}
