#pragma once

#include "ReminderRowModel.h"
#include "ZizorideVcanner.h"
#include "reminder/SuppressionList.h"
#include "reminder/TableDate.h"
#include "zizoridev/wording/WordingSources.h"

#include <cstdint>
#include <functional>

// A run of whole days, first and last included.
struct DaySpan {
    // Long enough for any planning ahead and short enough that a listing over it stays quick:
    // ten years, leap days included.
    static constexpr int64_t MaxDays = 3653;

    TableDate first;
    TableDate last;

    // The number of days from first to last (0 when last lies before first).
    int64_t Days() const noexcept;
};

// The day after a valid date (years 1 to 9999).
TableDate DayAfter(const TableDate &date) noexcept;

// The same date `years` later or earlier; 29 February becomes 28 February in a common year.
TableDate SameDayYearsLater(const TableDate &date, int years) noexcept;

// Builds each day's list of the span, in order, exactly as BuildTodaysList builds one day's,
// and hands it to `visit` with its day. The rows are rebuilt for every day: a visitor that
// keeps something copies it. Whole; at the first day whose list could not be read whole, that
// day's end (its empty list is not handed on, nor any later day's).
ScanEnd BuildListsOverSpan(const DaySpan &span, const SuppressionList &suppressions,
    const WordingSources &sources,
    const std::function<void(const TableDate &day, const ReminderRowModel &rows)> &visit);
