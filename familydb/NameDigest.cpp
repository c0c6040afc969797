#include "NameDigest.h"

#include "engine/OwnFile.h"
#include "familydb/DigestIdentity.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr char kMagic[DigestIdentity::kMagicBytes] = { 'Z', 'Z', 'N', 'A', 'M', 'E', 'S', '1' };
// Changes whenever the layout below changes or a name is read otherwise: a file of another
// revision is ignored.
constexpr uint32_t kRevision = 1;

// The identity header, the text's size, the identifiers, the name ends, the text, the checksum.
constexpr std::size_t kFixedBytes
    = DigestIdentity::kHeaderBytes + sizeof(uint64_t) + DigestIdentity::kChecksumBytes;
constexpr std::size_t kPersonBytes = sizeof(int32_t) + 2 * sizeof(uint32_t);

// The identifiers strictly ascending and the ends never falling, the last at the text's end:
// what a lookup by binary search and the views into the text rely on.
bool Consistent(const NameDigest &digest)
{
    if (std::adjacent_find(digest.ids.begin(), digest.ids.end(), std::greater_equal<int32_t>())
        != digest.ids.end())
        return false;
    if (!std::is_sorted(digest.ends.begin(), digest.ends.end()))
        return false;
    return digest.ends.size() == 2 * digest.ids.size()
        && (digest.ends.empty() ? digest.text.empty() : digest.ends.back() == digest.text.size());
}

} // namespace

void NameDigest::Add(int32_t id, std::string_view first, std::string_view last)
{
    ids.push_back(id);
    text.append(first);
    ends.push_back(static_cast<uint32_t>(text.size()));
    text.append(last);
    ends.push_back(static_cast<uint32_t>(text.size()));
}

bool NameDigest::Find(int32_t id, std::string_view &first, std::string_view &last) const
{
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        return false;
    const std::size_t i = static_cast<std::size_t>(at - ids.begin());
    const uint32_t from = i == 0 ? 0 : ends[2 * i - 1];
    const std::string_view all(text);
    first = all.substr(from, ends[2 * i] - from);
    last = all.substr(ends[2 * i], ends[2 * i + 1] - ends[2 * i]);
    return true;
}

namespace NameDigestFile {

std::string PathFor(const std::string &tablePath) { return tablePath + kNameDigestSuffix; }

std::vector<uint8_t> Format(const NameDigest &digest)
{
    const std::size_t count = digest.ids.size();
    std::vector<uint8_t> bytes(kFixedBytes + count * kPersonBytes + digest.text.size());
    DigestIdentity::Put(bytes.data(), kMagic, kRevision, { digest.version, static_cast<uint32_t>(count) });
    uint8_t *at = bytes.data() + DigestIdentity::kHeaderBytes;
    const uint64_t textBytes = digest.text.size();
    std::memcpy(at, &textBytes, sizeof textBytes);
    at += sizeof textBytes;
    if (count > 0) {
        std::memcpy(at, digest.ids.data(), count * sizeof(int32_t));
        at += count * sizeof(int32_t);
        std::memcpy(at, digest.ends.data(), 2 * count * sizeof(uint32_t));
        at += 2 * count * sizeof(uint32_t);
    }
    if (!digest.text.empty())
        std::memcpy(at, digest.text.data(), digest.text.size());
    at += digest.text.size();
    const uint64_t checksum
        = engine::OwnFileChecksum(bytes.data(), static_cast<std::size_t>(at - bytes.data()));
    std::memcpy(at, &checksum, sizeof checksum);
    return bytes;
}

namespace {

    // The body after the header, from a source that hands out its bytes in order; every check
    // but the checksum's, which the caller works out over what was read.
    template <typename ReadBytes>
    bool ReadBody(ReadBytes &&read, std::size_t bodyBytes, uint32_t count, NameDigest &digest)
    {
        uint64_t textBytes = 0;
        if (bodyBytes < sizeof textBytes + std::size_t(count) * kPersonBytes
            || !read(&textBytes, sizeof textBytes)
            || textBytes != bodyBytes - sizeof textBytes - std::size_t(count) * kPersonBytes
            || textBytes > std::numeric_limits<uint32_t>::max())
            return false;
        digest.ids.resize(count);
        digest.ends.resize(2 * std::size_t(count));
        digest.text.resize(static_cast<std::size_t>(textBytes));
        return read(digest.ids.data(), digest.ids.size() * sizeof(int32_t))
            && read(digest.ends.data(), digest.ends.size() * sizeof(uint32_t))
            && read(digest.text.data(), digest.text.size()) && Consistent(digest);
    }

} // namespace

bool Parse(const std::vector<uint8_t> &bytes, NameDigest &out)
{
    out = {};
    if (bytes.size() < kFixedBytes)
        return false;
    const std::size_t body = bytes.size() - DigestIdentity::kChecksumBytes;
    uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    if (checksum != engine::OwnFileChecksum(bytes.data(), body))
        return false; // cut short, or damaged
    DigestIdentity::Header header;
    if (!DigestIdentity::Parse(bytes.data(), kMagic, kRevision, header))
        return false;
    NameDigest digest;
    digest.version = header.version;
    std::size_t at = DigestIdentity::kHeaderBytes;
    const auto read = [&](void *dest, std::size_t size) {
        if (size > body - at)
            return false;
        if (size > 0)
            std::memcpy(dest, bytes.data() + at, size);
        at += size;
        return true;
    };
    if (!ReadBody(read, body - DigestIdentity::kHeaderBytes, header.rowCount, digest))
        return false;
    out = std::move(digest);
    return true;
}

bool Read(const std::string &path, const TBLVersion &version, uint32_t rowCount, NameDigest &out)
{
    out = {};
    if (version.iSize < 0)
        return false;
    // The names come out of the table's rows, so they cannot take more room than the table.
    const std::size_t largest
        = kFixedBytes + std::size_t(rowCount) * kPersonBytes + static_cast<std::size_t>(version.iSize);
    // Read straight into the digest, with the checksum worked out on the way; nothing is kept
    // unless every check holds.
    engine::OwnFileReader file;
    if (file.Open(path, largest) != engine::OwnFileRead::Read || file.Size() < kFixedBytes)
        return false;
    uint8_t header[DigestIdentity::kHeaderBytes];
    DigestIdentity::Header identity;
    if (!file.Read(header, sizeof header) || !DigestIdentity::Parse(header, kMagic, kRevision, identity)
        || identity.rowCount != rowCount || !DigestIdentity::SameVersion(identity.version, version))
        return false;
    engine::OwnFileChecksummer sum;
    sum.Add(header, sizeof header);
    const auto read = [&](void *dest, std::size_t size) {
        if (!file.Read(dest, size))
            return false;
        sum.Add(static_cast<const uint8_t *>(dest), size);
        return true;
    };
    NameDigest digest;
    digest.version = identity.version;
    uint64_t checksum = 0;
    if (!ReadBody(read, file.Size() - sizeof header - DigestIdentity::kChecksumBytes, rowCount, digest)
        || !file.Read(&checksum, sizeof checksum) || sum.Value() != checksum)
        return false; // cut short, or damaged
    out = std::move(digest);
    return true;
}

bool Write(const std::string &path, const NameDigest &digest)
{
    if (!Consistent(digest))
        return false;
    // A file lost in a crash is only made again, and one cut short fails its checksum.
    const std::vector<uint8_t> bytes = Format(digest);
    return engine::ReplaceOwnFile(path, bytes.data(), bytes.size(), engine::Durability::Cached,
        engine::OwnFilePermissionsOf(DigestIdentity::TableOf(path, kNameDigestSuffix)));
}

} // namespace NameDigestFile
