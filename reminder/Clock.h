#pragma once

#include "TableDate.h"

#include <optional>

// Where "today" comes from. The application object owns the one clock of the program and hands
// its day down; nothing deeper reads the system clock. The local clock reads the local date
// each time it is asked; a fixed clock (the listing's --date, a test) always gives its day.
class Clock {
public:
    static Clock Local() noexcept { return Clock(std::nullopt); }
    static Clock Fixed(const TableDate &day) noexcept { return Clock(day); }

    TableDate Today() const;
    bool IsFixed() const noexcept { return m_fixed.has_value(); }

private:
    explicit Clock(std::optional<TableDate> fixed) noexcept
        : m_fixed(fixed)
    {
    }

    std::optional<TableDate> m_fixed;
};
