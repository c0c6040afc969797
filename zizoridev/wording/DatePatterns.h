#pragma once

#include <functional>
#include <memory>
#include <string>

class DeferredDatePatterns;

// The user's long and short date patterns (letters d, M and y as Qt and Windows use them).
// Passed in rather than read inside the wording, so that a test can stand in any locale.
struct DatePatterns {
    std::string longPattern;
    std::string shortPattern;
    // Set for patterns read only when first asked for (Deferred): Long() and Short() then read
    // them once for every copy, and the two fields above stay unused.
    std::shared_ptr<DeferredDatePatterns> deferred = nullptr;

    // The patterns, read now if they were deferred.
    const std::string &Long() const;
    const std::string &Short() const;

    // Patterns that `read` gives the first time one of them is asked for: a run that words no
    // date (a day with nothing due) never reads them.
    static DatePatterns Deferred(std::function<DatePatterns()> read);
    // The patterns of the system locale as Qt gives them, through the Qt Core module beside the
    // executable or the user's cache of its answer, read when first asked for. Without the
    // module they are empty (day, month, year), and the error log says why.
    static DatePatterns FromSystemLocale();
};
