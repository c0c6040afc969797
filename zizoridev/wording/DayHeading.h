#pragma once

#include "DatePatterns.h"
#include "reminder/TableDate.h"

#include <string>

// The line above one day's rows in a listing over several days: the weekday's name and the
// date in the order of the user's long date pattern, as the window's header line words today
// ("Monday the 21st of December, 2026" under a pattern that starts with the weekday).
std::string DayHeading(const TableDate &day, const DatePatterns &patterns);
