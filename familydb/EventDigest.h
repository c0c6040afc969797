#pragma once

#include "engine/include/idapi32.h"
#include "reminder/EventRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The saved digest of the event table: for one version of the table file, every row's key and
// the fields the date rules read, in title order, so that a start works out what is due from
// a few bytes a row and reads from the table only the rows that are due. It is kept beside the
// table ("_event.db" + kEventDigestSuffix) and used only while the table the engine reads has
// the very identity it was made from (device, inode, size, modification and change time);
// anything else about it (another identity or row count, another revision of this program, a
// damaged or cut file, a link or anything but a regular file under its name) makes it ignored.
// It is a cache: nothing is lost when it is deleted.
inline constexpr const char *kEventDigestSuffix = ".zzdigest";

// One row: its key and the date rules' fields. Every value the date rules read fits 16 bits as
// the table reader delivers it (the engine's dates have 16-bit years, months and days; the
// other fields are 16-bit numbers or logical values).
#pragma pack(push, 1)
struct EventDigestRow {
    int32_t eventId = 0;
    int16_t eventDate[3] = {}; // year, month, day
    int16_t fallbackDate[3] = {};
    int16_t endDate[3] = {};
    int16_t remindOn = 0;
    int16_t remindUnit = 0;
    int16_t remindCount = 0;
    int16_t repeatKind = 0;
    int16_t endKind = 0;
    int16_t endUnit = 0;
    int16_t endCount = 0;
    int16_t weekDay = 0;
    int16_t weekNumber = 0;

    friend bool operator==(const EventDigestRow &, const EventDigestRow &) = default;
};
#pragma pack(pop)

// The digest row of a record; false when one of its values does not fit (no digest is kept
// for such a table).
bool DigestRowOf(const EventRecord &record, EventDigestRow &row);
// Writes the row's key and date rules' fields into `record`, leaving its other fields as they
// are: the date rules then find on it what they would find on the row's record.
void FillRulesFields(const EventDigestRow &row, EventRecord &record);

struct EventDigest {
    TBLVersion version {};
    std::vector<EventDigestRow> rows;
};

namespace EventDigestFile {

// The digest file of the table file at `tablePath`.
std::string PathFor(const std::string &tablePath);

std::vector<uint8_t> Format(const EventDigest &digest);
// False for anything that is not a whole, intact digest of this revision.
bool Parse(const std::vector<uint8_t> &bytes, EventDigest &out);

// Reads the digest at `path` when it is the digest of the table version `version` with
// `rowCount` rows; false (and `out` empty) otherwise. A file larger than such a digest is not
// read.
bool Read(const std::string &path, const TBLVersion &version, uint32_t rowCount, EventDigest &out);
// Replaces the file atomically; false when that fails or something other than a regular file
// holds the name (nothing is then left behind).
bool Write(const std::string &path, const EventDigest &digest);

} // namespace EventDigestFile
