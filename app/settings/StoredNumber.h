#pragma once

#include <cstdint>
#include <string_view>

// Numbers in the settings values are read as the C library's atoi reads them: leading white
// space, an optional sign, then digits up to the first non-digit; no digits give 0.
// Unlike atoi, a number too large for the result is never undefined: it saturates.

// As a 32-bit int, saturating at INT32_MIN / INT32_MAX (as the Windows C library's atoi).
int32_t ReadStoredInt(std::string_view text) noexcept;

// As a 64-bit int, saturating at INT64_MIN / INT64_MAX; `overflowed` tells whether it did.
int64_t ReadStoredInt64(std::string_view text, bool &overflowed) noexcept;
