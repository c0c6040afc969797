#pragma once

#include "reminder/DateRules.h"

namespace reference {

// The first, plain form of ApplyDateRules: same arguments, same results.
int ApplyDateRules(const EventRecord &record, const ScanWindow &window, OccurrenceEntries &entries);

} // namespace reference
