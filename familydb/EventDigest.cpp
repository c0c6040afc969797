#include "EventDigest.h"

#include "engine/OwnFile.h"
#include "familydb/DigestIdentity.h"

#include <cstring>
#include <limits>

namespace {

constexpr char kMagic[DigestIdentity::kMagicBytes] = { 'Z', 'Z', 'D', 'I', 'G', 'E', 'S', 'T' };
// Changes whenever the row or the header below changes, the date rules read another field, or a
// field is read otherwise, or the checksum changes (2: a blank "remind on" is no notice, not the
// row before's; 3: the checksum is XXH3): a file of another revision is ignored.
constexpr uint32_t kRevision = 3;

// The identity header; the rows; the checksum.
constexpr std::size_t kHeaderBytes = DigestIdentity::kHeaderBytes;
constexpr std::size_t kChecksumBytes = DigestIdentity::kChecksumBytes;

bool Fits16(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

bool PutDate(const TableDate &date, int16_t (&out)[3])
{
    if (!Fits16(date.Year()) || !Fits16(date.Month()) || !Fits16(date.Day()))
        return false;
    out[0] = static_cast<int16_t>(date.Year());
    out[1] = static_cast<int16_t>(date.Month());
    out[2] = static_cast<int16_t>(date.Day());
    return true;
}

TableDate DateOf(const int16_t (&values)[3]) { return TableDate(values[0], values[1], values[2]); }

} // namespace

bool DigestRowOf(const EventRecord &record, EventDigestRow &row)
{
    row = {};
    row.eventId = record.EventId;
    const int32_t shorts[] = { record.RemindOn, record.RemindUnit, record.RemindCount, record.RepeatKind,
        record.EndKind, record.EndUnit, record.EndCount, record.WeekDay, record.WeekNumber };
    for (const int32_t value : shorts) {
        if (!Fits16(value))
            return false;
    }
    row.remindOn = static_cast<int16_t>(record.RemindOn);
    row.remindUnit = record.RemindUnit;
    row.remindCount = record.RemindCount;
    row.repeatKind = record.RepeatKind;
    row.endKind = record.EndKind;
    row.endUnit = record.EndUnit;
    row.endCount = record.EndCount;
    row.weekDay = record.WeekDay;
    row.weekNumber = record.WeekNumber;
    return PutDate(record.EventDate, row.eventDate) && PutDate(record.FallbackDate, row.fallbackDate)
        && PutDate(record.EndDate, row.endDate);
}

void FillRulesFields(const EventDigestRow &row, EventRecord &record)
{
    record.EventId = row.eventId;
    record.EventDate = DateOf(row.eventDate);
    record.FallbackDate = DateOf(row.fallbackDate);
    record.EndDate = DateOf(row.endDate);
    record.RemindOn = row.remindOn;
    record.RemindUnit = row.remindUnit;
    record.RemindCount = row.remindCount;
    record.RepeatKind = row.repeatKind;
    record.EndKind = row.endKind;
    record.EndUnit = row.endUnit;
    record.EndCount = row.endCount;
    record.WeekDay = row.weekDay;
    record.WeekNumber = row.weekNumber;
}

namespace EventDigestFile {

std::string PathFor(const std::string &tablePath) { return tablePath + kEventDigestSuffix; }

std::vector<uint8_t> Format(const EventDigest &digest)
{
    const std::size_t rowBytes = digest.rows.size() * sizeof(EventDigestRow);
    std::vector<uint8_t> bytes(kHeaderBytes + rowBytes + kChecksumBytes);
    DigestIdentity::Put(
        bytes.data(), kMagic, kRevision, { digest.version, static_cast<uint32_t>(digest.rows.size()) });
    uint8_t *at = bytes.data() + kHeaderBytes;
    if (rowBytes > 0)
        std::memcpy(at, digest.rows.data(), rowBytes);
    at += rowBytes;
    const uint64_t checksum = engine::OwnFileChecksum(bytes.data(), kHeaderBytes + rowBytes);
    std::memcpy(at, &checksum, sizeof checksum);
    return bytes;
}

namespace {

    bool ParseHeader(const uint8_t *at, EventDigest &digest, uint32_t &count)
    {
        DigestIdentity::Header header;
        if (!DigestIdentity::Parse(at, kMagic, kRevision, header))
            return false;
        digest.version = header.version;
        count = header.rowCount;
        return true;
    }

} // namespace

bool Parse(const std::vector<uint8_t> &bytes, EventDigest &out)
{
    out = {};
    if (bytes.size() < kHeaderBytes + kChecksumBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const std::size_t body = bytes.size() - kChecksumBytes;
    uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    if (checksum != engine::OwnFileChecksum(bytes.data(), body))
        return false; // cut short, or damaged
    EventDigest digest;
    uint32_t count = 0;
    if (!ParseHeader(bytes.data(), digest, count))
        return false;
    // The rows must fill the file exactly.
    if ((body - kHeaderBytes) % sizeof(EventDigestRow) != 0
        || (body - kHeaderBytes) / sizeof(EventDigestRow) != count)
        return false;
    digest.rows.resize(count);
    if (count > 0)
        std::memcpy(
            digest.rows.data(), bytes.data() + kHeaderBytes, std::size_t(count) * sizeof(EventDigestRow));
    out = std::move(digest);
    return true;
}

bool Read(const std::string &path, const TBLVersion &version, uint32_t rowCount, EventDigest &out)
{
    out = {};
    const std::size_t rowBytes = std::size_t(rowCount) * sizeof(EventDigestRow);
    const std::size_t expected = kHeaderBytes + rowBytes + kChecksumBytes;
    // Read straight into the rows, with the checksum worked out on the way, rather than into a
    // copy of the whole file first; nothing is kept unless every check holds.
    engine::OwnFileReader file;
    if (file.Open(path, expected) != engine::OwnFileRead::Read || file.Size() != expected)
        return false;
    uint8_t header[kHeaderBytes];
    EventDigest digest;
    uint32_t count = 0;
    if (!file.Read(header, sizeof header) || !ParseHeader(header, digest, count) || count != rowCount
        || !DigestIdentity::SameVersion(digest.version, version))
        return false;
    digest.rows.resize(count);
    uint64_t checksum = 0;
    if (!file.Read(digest.rows.data(), rowBytes) || !file.Read(&checksum, sizeof checksum))
        return false;
    engine::OwnFileChecksummer sum;
    sum.Add(header, sizeof header);
    sum.Add(digest.rows.data(), rowBytes);
    if (sum.Value() != checksum)
        return false; // cut short, or damaged
    out = std::move(digest);
    return true;
}

bool Write(const std::string &path, const EventDigest &digest)
{
    // A file lost in a crash is only made again, and one cut short fails its checksum.
    const std::vector<uint8_t> bytes = Format(digest);
    return engine::ReplaceOwnFile(path, bytes.data(), bytes.size(), engine::Durability::Cached,
        engine::OwnFilePermissionsOf(DigestIdentity::TableOf(path, kEventDigestSuffix)));
}

} // namespace EventDigestFile
