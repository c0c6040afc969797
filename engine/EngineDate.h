#pragma once

// The engine date is the Paradox date: a day count in the proleptic Gregorian calendar with
// 1 January of year 1 as day 1. Year 0 (a leap year in that calendar) is days -365..0; the
// family database stores dates without a year there.

#include <cstdint>

namespace engine {

constexpr int kMinDateYear = 0;
constexpr int kMaxDateYear = 9999;

struct CivilDate {
    int32_t year;
    uint32_t month; // [1, 12]
    uint32_t day; // [1, 31]
};

// Days from 1970-01-01 (H. Hinnant's days_from_civil). Precondition: a valid Gregorian date.
constexpr int32_t DaysFromCivil(int32_t y, uint32_t m, uint32_t d) noexcept
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const uint32_t yoe = static_cast<uint32_t>(y - era * 400); // [0, 399]
    const uint32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // [0, 365]
    const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy; // [0, 146096]
    return era * 146097 + static_cast<int32_t>(doe) - 719468;
}

// The inverse of DaysFromCivil.
constexpr CivilDate CivilFromDays(int32_t z) noexcept
{
    z += 719468;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const uint32_t doe = static_cast<uint32_t>(z - era * 146097); // [0, 146096]
    const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100); // [0, 365]
    const uint32_t mp = (5 * doy + 2) / 153; // [0, 11]
    const uint32_t d = doy - (153 * mp + 2) / 5 + 1; // [1, 31]
    const uint32_t m = mp < 10 ? mp + 3 : mp - 9; // [1, 12]
    return { static_cast<int32_t>(yoe) + era * 400 + (m <= 2), m, d };
}

// The engine date of 1970-01-01 minus one: engine date = DaysFromCivil + kEpochShift.
constexpr int32_t kEpochShift = 1 - DaysFromCivil(1, 1, 1);
constexpr int32_t kMinDate = DaysFromCivil(kMinDateYear, 1, 1) + kEpochShift; // -365
constexpr int32_t kMaxDate = DaysFromCivil(kMaxDateYear, 12, 31) + kEpochShift; // 3652059
static_assert(kMinDate == -365);

// False (and nothing stored) for a month or day out of range or a year outside 0..9999.
bool EncodeDate(int32_t year, uint32_t month, uint32_t day, int32_t &date);
// False for a date outside years 0..9999.
bool DecodeDate(int32_t date, CivilDate &out);

} // namespace engine
