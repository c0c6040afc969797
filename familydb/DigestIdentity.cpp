/*
 * Writes and reads a digest's identity header as a run of values with no padding between them:
 * magic, revision, byte order mark, the five version values, then the row count. Put and Parse
 * move one pointer through the same sequence, so a change in one needs the same change in the
 * other and in kHeaderBytes. Neither checks that the buffer is long enough.
 */
#include "DigestIdentity.h"

#include <cstring>

namespace {

// Written in this machine's byte order; a file from a machine of the other order is ignored.
constexpr uint32_t kByteOrderMark = 0x01020304;

template <typename T> void Put(uint8_t *&at, const T &value)
{
    // Copied bytewise, since a position in the packed header need not be aligned for T.
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

template <typename T> T Get(const uint8_t *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

} // namespace

namespace DigestIdentity {

void Put(uint8_t *at, const char (&magic)[kMagicBytes], uint32_t revision, const Header &header)
{
    std::memcpy(at, magic, kMagicBytes);
    at += kMagicBytes;
    ::Put(at, revision);
    ::Put(at, kByteOrderMark);
    ::Put(at, header.version.iDevice);
    ::Put(at, header.version.iInode);
    ::Put(at, header.version.iSize);
    ::Put(at, header.version.iModifiedNs);
    ::Put(at, header.version.iChangedNs);
    ::Put(at, header.rowCount);
}

bool Parse(const uint8_t *at, const char (&magic)[kMagicBytes], uint32_t revision, Header &header)
{
    if (std::memcmp(at, magic, kMagicBytes) != 0)
        return false;
    at += kMagicBytes;
    // The || runs left to right, which keeps the revision read before the mark; header is still
    // untouched when either differs.
    if (Get<uint32_t>(at) != revision || Get<uint32_t>(at) != kByteOrderMark)
        return false;
    header = {};
    header.version.iDevice = Get<uint64_t>(at);
    header.version.iInode = Get<uint64_t>(at);
    header.version.iSize = Get<int64_t>(at);
    header.version.iModifiedNs = Get<int64_t>(at);
    header.version.iChangedNs = Get<int64_t>(at);
    header.rowCount = Get<uint32_t>(at);
    return true;
}

bool SameVersion(const TBLVersion &a, const TBLVersion &b)
{
    return a.iDevice == b.iDevice && a.iInode == b.iInode && a.iSize == b.iSize
        && a.iModifiedNs == b.iModifiedNs && a.iChangedNs == b.iChangedNs;
}

std::string TableOf(const std::string &digestPath, const char *suffix)
{
    const std::string end(suffix);
    // A path that is nothing but the suffix gives empty too. "_event.db.zzdigest" less the 9
    // characters of ".zzdigest" gives "_event.db".
    if (digestPath.size() <= end.size()
        || digestPath.compare(digestPath.size() - end.size(), end.size(), end) != 0)
        return {};
    return digestPath.substr(0, digestPath.size() - end.size());
}

} // namespace DigestIdentity
