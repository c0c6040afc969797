#pragma once

#include "reminder/SuppressionEntry.h"

#include <string>
#include <string_view>
#include <vector>

class SettingsFile;
class SuppressionList;
class TableDate;

// The "Don't remind me again" records as the key "NoRem" stores them: "%u,%d,%d,%d;" of
// event id, day, month and year for each record, one after another.

// Every complete record of the text, in order. Records are cut at each ";" and the text after
// the last one is ignored (a value cut at 4095 characters loses its cut record). Fields are
// read as atoi reads them; missing or junk fields read as 0. The event id may be written
// signed or unsigned: -5 and 4294967291 name the same 32-bit id, as the "%u" of the writer
// and a signed read agree; a record whose id lies outside both ranges names no event and is
// left out. Each entry keeps its record's text as its storedForm.
std::vector<SuppressionEntry> ParseNoRem(std::string_view text);

// The stored form of the entries; empty for none. An entry with a storedForm is written as it
// was read, the others as "%u,%d,%d,%d;".
std::string FormatNoRem(const std::vector<SuppressionEntry> &entries);

// Reads "NoRem" and appends the records dated today or later (by DayNumber) to `list`;
// records whose date has passed are dropped, so they age out of the file on the next save.
void LoadSuppressions(const SettingsFile &settings, SuppressionList &list, const TableDate &today);

// Writes the list to "NoRem" (an empty list writes an empty value) and empties the list.
// Returns the write's result, which the program does not report.
bool SaveSuppressions(SettingsFile &settings, SuppressionList &list);
