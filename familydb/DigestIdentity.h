#pragma once

#include "engine/include/idapi32.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The header every saved digest of a table starts with: its kind (an eight-byte magic), this
// program's revision of that kind, the byte order it was written in, the version of the table
// file it was made from and the table's row count. A digest is used only while all of these
// are what the reading program expects and what the engine reports for the table it opened.
namespace DigestIdentity {

inline constexpr std::size_t kMagicBytes = 8;
inline constexpr std::size_t kHeaderBytes
    = kMagicBytes + 2 * sizeof(uint32_t) + 2 * sizeof(uint64_t) + 3 * sizeof(int64_t) + sizeof(uint32_t);
// Each digest ends with the checksum of everything before it.
inline constexpr std::size_t kChecksumBytes = sizeof(uint64_t);

struct Header {
    TBLVersion version {};
    uint32_t rowCount = 0;
};

// Writes the header at `at` (kHeaderBytes).
void Put(uint8_t *at, const char (&magic)[kMagicBytes], uint32_t revision, const Header &header);
// Reads the header at `at` (kHeaderBytes); false for another kind, revision or byte order.
bool Parse(const uint8_t *at, const char (&magic)[kMagicBytes], uint32_t revision, Header &header);

// The same file identity (the settled flag is not part of it).
bool SameVersion(const TBLVersion &a, const TBLVersion &b);

// The table a digest saved at `digestPath` (the table's path and `suffix`) was made from; empty
// for a path that does not end so.
std::string TableOf(const std::string &digestPath, const char *suffix);

} // namespace DigestIdentity
