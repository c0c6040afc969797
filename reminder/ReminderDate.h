#pragma once

#include <cstdint>

// A date the date rules compute with. The month is always 1..12; the day may run past the
// end of the month unless it was clamped. Year -1 means "no year" (the state of a fresh
// value) and year 1 marks a candidate that the rules have discarded, so a date in year 1 is
// never shown.
class ReminderDate {
public:
    static constexpr int32_t NoYear = -1;
    static constexpr int32_t DiscardedYear = 1;

    ReminderDate() noexcept = default;

    // Starts over: a year of 0 or less becomes "no year"; a month outside 1..12 leaves the
    // month as it was.
    void Init(int32_t day, int32_t month, int32_t year, bool clamp) noexcept;
    // Changes the parts that are given: a year of 0 or less and a month outside 1..12 leave
    // those parts as they were.
    void Set(int32_t day, int32_t month, int32_t year, bool clamp) noexcept;
    // With clamp, a day past the end of the month becomes the month's last day. There is no
    // lower bound: the rules never pass a day below 1.
    void SetDay(int32_t day, bool clamp) noexcept;
    void MarkDiscarded() noexcept { m_year = DiscardedYear; }

    int32_t Year() const noexcept { return m_year; }
    int32_t Month() const noexcept { return m_month; }
    int32_t Day() const noexcept { return m_day; }
    int64_t DayNumber() const noexcept;

    // Length of the stored month; a date without a year gives February 29 days, so that a
    // yearly 29 February keeps its day until a year is known.
    int32_t MonthLength() const noexcept;

    // (year, month, day) of a lexicographically smaller than that of b.
    static bool IsBefore(const ReminderDate &a, const ReminderDate &b) noexcept;

    friend bool operator==(const ReminderDate &, const ReminderDate &) = default;

private:
    int32_t m_year = NoYear;
    int32_t m_month = 1;
    int32_t m_day = 1;
};
