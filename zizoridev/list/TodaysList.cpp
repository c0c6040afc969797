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

// The rows of the day from `scanner`, read again from the table while it changes underneath.
// With a source that looks names up in one batch, the rows are left untitled.
ScanEnd ScanRows(ZizorideVcanner &scanner, ReminderRowModel &rows, const SuppressionList &suppressions,
    const TableDate &today, const WordingSources &sources)
{
    const bool batch = static_cast<bool>(sources.prepareLinkedNames);
    const auto title = [&](const EventRecord &record, int code, const TableDate &date) {
        return batch ? std::string() : ReminderTitle(record, code, date, sources);
    };
    ScanEnd end = ScanEnd::Whole;
    for (int attempt = 0; attempt < kListScanAttempts; ++attempt) {
        rows.Clear();
        // A read again is one of a table that changed, or whose digest disagreed with it: from
        // the table itself, the version now on disk.
        if (attempt == 0) {
            scanner.Rescan(today);
        } else {
            ReopenFamilyTable(FamilyTable::Event);
            scanner.Open(today, ZizorideVcanner::DigestUse::Ignored);
        }
        const EventRecord *record = nullptr;
        OccurrenceEntry entry;
        while (scanner.Next(record, entry)) {
            if (entry.kind == OccurrenceNotice) {
                const TableDate occurrence(
                    entry.occurrence.Year(), entry.occurrence.Month(), entry.occurrence.Day());
                if (suppressions.IsSuppressed(static_cast<uint32_t>(record->EventId), occurrence))
                    continue;
                AddReminderRow(rows, title(*record, EventNoticeRow, occurrence), EventNoticeRow, *record,
                    true, occurrence);
            } else if (entry.kind == OccurrenceToday) {
                // A row that falls today is always shown, dismissed or not.
                const int16_t code = OwnTypeCode(*record);
                AddReminderRow(rows, title(*record, code, today), code, *record, false, today);
            }
        }
        end = scanner.End();
        if (end != ScanEnd::TableChanged)
            break;
        scanner.Close(); // before the table is opened again
    }
    return end;
}

// Empties a list that could not be read whole (saying why in the log), titles the rows a batch
// source left untitled, and selects the first row.
ScanEnd FinishList(ReminderRowModel &rows, ScanEnd end, const WordingSources &sources)
{
    if (end != ScanEnd::Whole) {
        rows.Clear();
        const std::string detail = TableDescription(FamilyTable::Event) + ": " + ScanEndText(end);
        ReportError(sid::ErrorOpeningFile, detail.c_str());
    }
    // With a source that looks names up in one batch, the rows and their records come first, in
    // title order, and their titles once the names they show have been looked up together;
    // otherwise each row was titled as it was read.
    if (sources.prepareLinkedNames) {
        const RowCollections &collections = rows.Collections();
        std::vector<int32_t> named;
        for (int i = 0; i < collections.Count(); ++i) {
            if (sources.linkedNamesOfEveryRow || TitleShowsLinkedNames(*collections.RecordAt(i)))
                named.push_back(int32_t { collections.RecordAt(i)->EventId }); // a copy: the record is packed
        }
        sources.prepareLinkedNames(named);
        for (int i = 0; i < collections.Count(); ++i)
            rows.SetTextAt(i,
                ReminderTitle(
                    *collections.RecordAt(i), rows.ItemValueAt(i), *collections.DateAt(i), sources));
    }
    rows.Select(0);
    return end;
}

} // namespace

ScanEnd BuildTodaysList(ReminderRowModel &rows, const SuppressionList &suppressions, const TableDate &today,
    const WordingSources &sources)
{
    ScanEnd end = ScanEnd::Whole;
    {
        // Closed before the titles are made: its table and digest are no longer needed.
        ZizorideVcanner scanner;
        end = ScanRows(scanner, rows, suppressions, today, sources);
    }
    return FinishList(rows, end, sources);
}

ScanEnd BuildTodaysList(ZizorideVcanner &scanner, ReminderRowModel &rows, const SuppressionList &suppressions,
    const TableDate &today, const WordingSources &sources)
{
    return FinishList(rows, ScanRows(scanner, rows, suppressions, today, sources), sources);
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
