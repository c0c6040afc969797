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
    // With a source that looks names up in one batch, the rows and their records come first, in
    // title order, and their titles once the names they show have been looked up together;
    // otherwise each row is titled as it is read.
    const bool batch = static_cast<bool>(sources.prepareLinkedNames);
    const auto title = [&](const EventRecord &record, int code, const TableDate &date) {
        return batch ? std::string() : ReminderTitle(record, code, date, sources);
    };
    ScanEnd end = ScanEnd::Whole;
    for (int attempt = 0; attempt < kListScanAttempts; ++attempt) {
        if (attempt > 0)
            ReopenFamilyTable(FamilyTable::Event); // the version now on disk
        rows.Clear();
        ZizorideVcanner scanner;
        // A read again is one of a table that changed, or whose digest disagreed with it: from
        // the table itself.
        scanner.Open(
            today, attempt == 0 ? ZizorideVcanner::DigestUse::Allowed : ZizorideVcanner::DigestUse::Ignored);
        EventRecord record;
        OccurrenceEntry entry;
        while (scanner.Next(record, entry)) {
            if (entry.kind == OccurrenceNotice) {
                const TableDate occurrence(
                    entry.occurrence.Year(), entry.occurrence.Month(), entry.occurrence.Day());
                if (suppressions.IsSuppressed(static_cast<uint32_t>(record.EventId), occurrence))
                    continue;
                AddReminderRow(rows, title(record, EventNoticeRow, occurrence), EventNoticeRow, record, true,
                    occurrence);
            } else if (entry.kind == OccurrenceToday) {
                // A row that falls today is always shown, dismissed or not.
                const int16_t code = OwnTypeCode(record);
                AddReminderRow(rows, title(record, code, today), code, record, false, today);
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
    if (batch) {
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
