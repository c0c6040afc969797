/*
 * Parses a decimal prefix into 64 bits, saturating on overflow; the 32-bit reader clamps that
 * result to its own range.
 */
#include "StoredNumber.h"

#include <limits>

int64_t ReadStoredInt64(std::string_view text, bool &overflowed) noexcept
{
    overflowed = false;
    std::size_t i = 0;
    // The C locale's isspace set.
    while (i < text.size()
        && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\v' || text[i] == '\f'
            || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number: its range holds INT64_MIN.
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tests before multiplying, so the step itself cannot overflow. With value
        // -922337203685477580, digit 8 gives exactly INT64_MIN, while 9 makes the limit
        // -922337203685477579 and stops the loop.
        const int digit = text[i] - '0';
        // Detect and prevent integer overflow.
        if (value < (Min + digit) / 10) {
            overflowed = true;
            value = Min;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // INT64_MIN has no positive counterpart, so an unsigned 9223372036854775808 also ends here, as
    // INT64_MAX.
    if (value == Min) {
        overflowed = true;
        return std::numeric_limits<int64_t>::max();
    }
    return -value;
}

int32_t ReadStoredInt(std::string_view text) noexcept
{
    bool overflowed = false;
    // The flag can be ignored: a saturated 64-bit value is outside the 32-bit range and gets
    // clamped below.
    const int64_t value = ReadStoredInt64(text, overflowed);
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
