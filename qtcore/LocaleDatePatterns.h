#pragma once

#include <string>

// The locale's long and short date patterns, as QLocale gives them (letters d, M and y).
struct LocaleDatePatterns {
    std::string longPattern;
    std::string shortPattern;

    bool operator==(const LocaleDatePatterns &) const = default;
};
