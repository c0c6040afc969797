#pragma once

#include "DatePatterns.h"

#include <array>
#include <cstddef>
#include <string>

// Which date texts LocaleDateParts makes, and from which pattern.
enum class DateStyle {
    DetailsDate, //!< long pattern; ordinal day, month name, year
    MonthDayNumbers, //!< short pattern; day and month in decimal, part 2 empty
    HeaderDate, //!< long pattern; like DetailsDate, but a leading day reads "the 2nd of"
};

// Three texts, in the order the user's pattern puts day, month and year.
struct DateParts {
    // Capacities in characters (not bytes), after the fixed fields they come from.
    static constexpr std::array<std::size_t, 3> Capacity = { 19, 9, 9 };

    std::array<std::string, 3> parts;
};

// The date components ranked by their first letter in the pattern (d, M, y; text in single
// quotes is literal and skipped). A letter that is missing stands before the start; components
// at the same place keep the order day, month, year. A year of 0 (no year) gives an empty year
// part. Each part is cut to its capacity at a character boundary.
DateParts LocaleDateParts(int day, int month, int year, DateStyle style, const DatePatterns &patterns);
inline DateParts LocaleDateParts(int day, int month, int year, DateStyle style)
{
    return LocaleDateParts(day, month, year, style, DatePatterns::FromSystemLocale());
}

// The two MonthDayNumbers parts added to `out` as "first/second": what a notice's title puts
// before its text, without the strings of LocaleDateParts for every row.
void AppendMonthDayNumbers(std::string &out, int day, int month, const DatePatterns &patterns);
