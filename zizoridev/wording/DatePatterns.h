#pragma once

#include <string>

// The user's long and short date patterns (letters d, M and y as Qt and Windows use them).
// Passed in rather than read inside the wording, so that a test can stand in any locale.
struct DatePatterns {
    std::string longPattern;
    std::string shortPattern;

    // The patterns of the system locale, read afresh on every call like the locale settings
    // they replace.
    static DatePatterns FromSystemLocale();
};
