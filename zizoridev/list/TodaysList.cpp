#include "TodaysList.h"

#include "ZizorideVcanner.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "res/StringIds.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderTitle.h"

namespace {

// Adds the row and its collections together: the window's queries find a row's record by its
// index.
void AddReminderRow(ReminderRowModel &rows, std::string text, int itemValue, const EventRecord &record,
    bool notice, const TableDate &date)
{
    rows.AddRow(std::move(text), itemValue);
    rows.Collections().Append(record, notice, date);
}

} // namespace

ScanEnd BuildTodaysList(ReminderRowModel &rows, const SuppressionList &suppressions, const TableDate &today,
    const WordingSources &sources)
{
    ScanEnd end = ScanEnd::Whole;
    for (int attempt = 0; attempt < kListScanAttempts; ++attempt) {
        if (attempt > 0)
            ReopenFamilyTable(FamilyTable::Event); // the version now on disk
        rows.Clear();
        ZizorideVcanner scanner;
        scanner.Open(today);
        EventRecord record;
        OccurrenceEntry entry;
        while (scanner.Next(record, entry)) {
            if (entry.kind == OccurrenceNotice) {
                const TableDate occurrence(
                    entry.occurrence.Year(), entry.occurrence.Month(), entry.occurrence.Day());
                if (suppressions.IsSuppressed(static_cast<uint32_t>(record.EventId), occurrence))
                    continue;
                AddReminderRow(rows, ReminderTitle(record, EventNoticeRow, occurrence, sources),
                    EventNoticeRow, record, true, occurrence);
            } else if (entry.kind == OccurrenceToday) {
                // A row that falls today is always shown, dismissed or not.
                const int16_t code = OwnTypeCode(record);
                AddReminderRow(rows, ReminderTitle(record, code, today, sources), code, record, false, today);
            }
        }
        end = scanner.End();
        scanner.Close();
        if (end != ScanEnd::TableChanged)
            break;
    }
    if (end != ScanEnd::Whole) {
        rows.Clear();
        const std::string detail = TableDescription(FamilyTable::Event) + ": " + ScanEndText(end);
        ReportError(sid::ErrorOpeningFile, detail.c_str());
    }
    rows.Select(0);
    return end;
}

std::string DetailsOfSelection(const ReminderRowModel &rows, const WordingSources &sources)
{
    const int selection = rows.Selection();
    const EventRecord *record = rows.Collections().RecordAt(selection);
    const TableDate *date = rows.Collections().DateAt(selection);
    if (record == nullptr || date == nullptr)
        return " ";
    return ReminderDetails(*record, *date, sources);
}

int SelectedItemValue(const ReminderRowModel &rows)
{
    const int selection = rows.Selection();
    if (selection < 0 || selection >= rows.Collections().Count())
        return 0;
    return rows.ItemValueAt(selection);
}

bool SelectionIsNotice(const ReminderRowModel &rows)
{
    return rows.Collections().IsNoticeAt(rows.Selection());
}

bool SuppressRow(const ReminderRowModel &rows, SuppressionList &suppressions, int index)
{
    const EventRecord *record = rows.Collections().RecordAt(index);
    const TableDate *date = rows.Collections().DateAt(index);
    if (record == nullptr || date == nullptr)
        return false;
    suppressions.AddSuppression(static_cast<uint32_t>(record->EventId), *date);
    return true;
}
