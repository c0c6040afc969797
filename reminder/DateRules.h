#pragma once

#include "EventRecord.h"
#include "OccurrenceEntry.h"
#include "ScanWindow.h"

#include <array>
#include <cstddef>

// The scanner's entries for one record. One record yields at most twelve (six candidates,
// each at most once as the day's event and once as an advance notice).
constexpr std::size_t OccurrenceEntryCapacity = 40;
using OccurrenceEntries = std::array<OccurrenceEntry, OccurrenceEntryCapacity>;

// Works out whether the event of record falls on the window's requested day and which of its
// coming occurrences are due an advance notice on that day. The entries are written from slot 0
// on in candidate order (for each candidate the day's event before its notice); every other slot
// is reset to an empty entry. Returns the number of entries written.
//
// A pure function of its arguments. A record whose EventDate is not a plausible date (month
// outside 1..12, day outside 1..31, as a blank date field reads), a weekday rule with a WeekDay
// outside 1..7 or a WeekNumber outside 1..5, and an invalid window yield nothing.
int ApplyDateRules(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries);

// The same entries in the same slots, with the slots after them left as they are: for a caller
// that reads only the entries written, and need not pay for resetting the rest every row.
int WriteDueEntries(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries);

// False when ApplyDateRules gives record nothing on the window's day, found without working out
// its candidates; true when it may give something. The quick test of a scan over many rows, most
// of which are not due.
bool CanBeDue(const EventRecord &record, const ScanWindow &window) noexcept;
