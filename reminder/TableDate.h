#pragma once

#include <cstdint>

// A plain calendar date as a table row stores it: no validation. Year 0 means the date has
// no year. Three signed 32-bit integers, in this order, because the table reader packs date
// fields into records in exactly this form. Packed (alignment 1), because it sits at odd
// offsets inside packed records and its members are read there in place.
#pragma pack(push, 1)
class TableDate {
public:
    // A date that is not built from given values is blank (0, 0, 0): never today, which only
    // the application's clock knows (Clock).
    TableDate() noexcept
        : TableDate(0, 0, 0)
    {
    }
    TableDate(int32_t year, int32_t month, int32_t day) noexcept
        : m_year(year)
        , m_month(month)
        , m_day(day)
    {
    }

    // Reads the local date from the system clock once (for Clock::Local). A clock that cannot be
    // read leaves the date as it was.
    void SetToday();

    int32_t Year() const noexcept { return m_year; }
    int32_t Month() const noexcept { return m_month; }
    int32_t Day() const noexcept { return m_day; }
    void SetYear(int32_t year) noexcept { m_year = year; }

    friend bool operator==(const TableDate &, const TableDate &) = default;

private:
    int32_t m_year;
    int32_t m_month;
    int32_t m_day;
};
#pragma pack(pop)

static_assert(sizeof(TableDate) == 12, "a TableDate is the 12-byte date slot of a packed record");
