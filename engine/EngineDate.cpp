/*
 * Converts between calendar dates and engine day numbers, putting range checks in front of header
 * arithmetic that makes none itself.
 */
#include "EngineDate.h"

namespace engine {

namespace {

    bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

    uint32_t DaysInMonth(int32_t year, uint32_t month)
    {
        static constexpr uint8_t kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
    }

} // namespace

bool EncodeDate(int32_t year, uint32_t month, uint32_t day, int32_t &date)
{
    // The month tests must come before DaysInMonth, which indexes its table with month - 1; ||
    // stops at the first failure.
    if (year < kMinDateYear || year > kMaxDateYear || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month))
        return false;
    date = DaysFromCivil(year, month, day) + kEpochShift;
    return true;
}

bool DecodeDate(int32_t date, CivilDate &out)
{
    if (date < kMinDate || date > kMaxDate)
        return false;
    out = CivilFromDays(date - kEpochShift);
    return true;
}

} // namespace engine
