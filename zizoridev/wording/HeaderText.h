#pragma once

#include "DatePatterns.h"
#include "reminder/TableDate.h"

#include <string>

// The reminders window's header line for `today`: text 10040 "Today is %s %s %s, %s" filled
// with the day's name and the three parts of its header date in the order of the long pattern
// ("Today is Monday the 21st of December, 2026").
std::string HeaderText(const TableDate &today, const DatePatterns &patterns);

// The line above one day's rows in a listing over several days: the same day and date without
// "Today is" ("Monday the 21st of December, 2026").
std::string DayHeading(const TableDate &day, const DatePatterns &patterns);
