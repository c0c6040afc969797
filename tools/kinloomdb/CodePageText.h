#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kinloomdb {

// Converts UTF-8 text to the bytes of a single-byte code page (1252, the default of the tables,
// or 437). Characters the code page lacks become '?'; malformed UTF-8 bytes do too. False for a
// code page the tool does not know.
bool IsKnownCodePage(uint16_t codePage);
std::string FromUtf8(std::string_view text, uint16_t codePage);

// The reverse, for dumps: code page bytes to UTF-8.
std::string ToUtf8(std::string_view bytes, uint16_t codePage);

} // namespace kinloomdb
