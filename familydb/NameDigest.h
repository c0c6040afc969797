#pragma once

#include "engine/include/idapi32.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The saved names of the individual table: for one version of the table file, every person's
// identifier with the first and last name exactly as the table reader delivers them, so that a
// batch of many people reads a few bytes a person instead of the table's wide rows. It is kept
// beside the table ("_ind.db" + kNameDigestSuffix) and used only while the table the engine
// reads has the very identity and row count it was made from; anything else about it (another
// revision of this program, a damaged or cut file, a link or anything but a regular file under
// its name) makes it ignored. It is a cache: nothing is lost when it is deleted.
inline constexpr const char *kNameDigestSuffix = ".zznames";

struct NameDigest {
    TBLVersion version {};
    std::vector<int32_t> ids; // strictly ascending
    // Where each person's names end in `text`: first name at 2i, last name at 2i + 1. A person's
    // first name starts where the person before ends.
    std::vector<uint32_t> ends;
    std::string text;

    // Appends a person; the caller keeps the identifiers ascending.
    void Add(int32_t id, std::string_view first, std::string_view last);
    // The names of `id`; false when the digest has no such person.
    bool Find(int32_t id, std::string_view &first, std::string_view &last) const;
};

namespace NameDigestFile {

// The digest file of the table file at `tablePath`.
std::string PathFor(const std::string &tablePath);

std::vector<uint8_t> Format(const NameDigest &digest);
// False for anything that is not a whole, intact digest of this revision.
bool Parse(const std::vector<uint8_t> &bytes, NameDigest &out);

// Reads the digest at `path` when it is the digest of the table version `version` with
// `rowCount` rows; false (and `out` empty) otherwise. A file larger than such a digest can be
// (its names cannot outgrow the table) is not read.
bool Read(const std::string &path, const TBLVersion &version, uint32_t rowCount, NameDigest &out);
// Replaces the file atomically; false when that fails or something other than a regular file
// holds the name (nothing is then left behind).
bool Write(const std::string &path, const NameDigest &digest);

} // namespace NameDigestFile
