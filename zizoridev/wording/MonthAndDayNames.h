#pragma once

#include <string>

// Names from the process-wide name tables. Out-of-range numbers give an empty text rather than
// reading outside a table.
std::string MonthName(int month); // 1 = January ... 12 = December
std::string WeekdayName(int weekDay); // 1 = Sunday ... 7 = Saturday, as events store it
