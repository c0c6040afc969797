#pragma once

#include "ReminderRowModel.h"
#include "ZizorideVcanner.h"
#include "reminder/SuppressionList.h"
#include "reminder/TableDate.h"
#include "zizoridev/wording/WordingSources.h"

#include <cstdint>
#include <string>

// Fills `rows` with today's reminders from the event table, in title order: one row for each
// event that falls on `today` and one for each advance notice due on it, leaving out the
// notices that `suppressions` dismisses. Selects the first row when there is one. A table
// rewritten while it is read (the family-tree program saving) is read again, up to
// kListScanAttempts times in all. Whole when the list is complete; a table that cannot be read
// leaves the list empty. When the table changed every time, or is larger than the engine reads,
// the list is left empty too (part of it would pass for all of it), the log says why, and so
// does the result.
inline constexpr int kListScanAttempts = 4;
ScanEnd BuildTodaysList(ReminderRowModel &rows, const SuppressionList &suppressions, const TableDate &today,
    const WordingSources &sources = {});
// The same on `scanner`, for a caller that builds the lists of many days in a row: the first
// reading of each day goes on from what the scanner's last scan found (see
// ZizorideVcanner::Rescan), and the scanner stays open for the next day, unless the table changed.
ScanEnd BuildTodaysList(ZizorideVcanner &scanner, ReminderRowModel &rows, const SuppressionList &suppressions,
    const TableDate &today, const WordingSources &sources = {});

// The details text of the selected row, or " " when no row is selected.
std::string DetailsOfSelection(const ReminderRowModel &rows, const WordingSources &sources = {});

// The item value (picture code) of the selected row; 0 without a selection.
int SelectedItemValue(const ReminderRowModel &rows);

// Whether the selected row is an advance notice: only then can it be dismissed.
bool SelectionIsNotice(const ReminderRowModel &rows);

// Dismisses the occurrence shown in row `index` ("Don't remind me again"). The row stays; the
// dismissal takes effect the next time the list is built. False, and nothing added, for an
// index without a row.
bool SuppressRow(const ReminderRowModel &rows, SuppressionList &suppressions, int index);
