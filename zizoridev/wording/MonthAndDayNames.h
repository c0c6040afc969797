#pragma once

#include <string_view>

// Names from the process-wide name tables, which live as long as the process. Out-of-range
// numbers give an empty text rather than reading outside a table.
std::string_view MonthName(int month); // 1 = January ... 12 = December
std::string_view WeekdayName(int weekDay); // 1 = Sunday ... 7 = Saturday, as events store it
