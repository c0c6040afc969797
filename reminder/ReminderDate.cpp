/*
 * Keeps a date whose month stays within 1..12, so the length table can be indexed without a check.
 * Init and Set both store year and month before the day, because clamping measures the month just
 * stored.
 */
#include "ReminderDate.h"

#include "Calendar.h"

#include <tuple>

void ReminderDate::Init(int32_t day, int32_t month, int32_t year, bool clamp) noexcept
{
    m_year = year <= 0 ? NoYear : year;
    if (month >= 1 && month <= 12)
        m_month = month;
    SetDay(day, clamp);
}

void ReminderDate::Set(int32_t day, int32_t month, int32_t year, bool clamp) noexcept
{
    if (year > 0)
        m_year = year;
    if (month >= 1 && month <= 12)
        m_month = month;
    SetDay(day, clamp);
}

// Clamping 31 gives 30 in April; in February it gives 29 without a year and 28 in 2023. A day
// within the month is kept.
void ReminderDate::SetDay(int32_t day, bool clamp) noexcept
{
    const int32_t length = MonthLength();
    m_day = (clamp && day > length) ? length : day;
}

int32_t ReminderDate::MonthLength() const noexcept
{
    if (m_month == 2)
        return (m_year == NoYear || IsLeapYear(m_year)) ? 29 : 28;
    static constexpr int32_t lengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return lengths[m_month - 1];
}

int64_t ReminderDate::DayNumber() const noexcept { return ::DayNumber(m_day, m_month, m_year); }

bool ReminderDate::IsBefore(const ReminderDate &a, const ReminderDate &b) noexcept
{
    return std::tie(a.m_year, a.m_month, a.m_day) < std::tie(b.m_year, b.m_month, b.m_day);
}
