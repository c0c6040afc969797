#pragma once

#include "reminder/EventRecord.h"
#include "reminder/TableDate.h"

#include <optional>
#include <string>
#include <vector>

// The RFC 5545 recurrence rule ("FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20311231") that states the
// event's `days` (its days in a span, in order, from the first) exactly: the first rule for the
// event's repeat whose expansion by libical from the first day, until the last, gives those
// days and no others. None when no rule does (a calendar of the program's own that RFC 5545
// does not know, a day list that is not the record's), or for fewer than two days.
std::optional<std::string> RecurrenceRuleOfDays(
    const EventRecord &record, const std::vector<TableDate> &days);
