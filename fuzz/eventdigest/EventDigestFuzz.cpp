// The digest of the event table lies beside the family's tables, where anything may have
// written to it: parsing must never crash, and what it accepts must survive being written and
// read again unchanged. The input is the file between its eight-byte magic and its checksum,
// which the target adds, so that the parser is reached.

#include "engine/OwnFile.h"
#include "familydb/EventDigest.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> bytes = { 'Z', 'Z', 'D', 'I', 'G', 'E', 'S', 'T' };
    bytes.insert(bytes.end(), data, data + size);
    const uint64_t checksum = engine::OwnFileChecksum(bytes.data(), bytes.size());
    const auto *sum = reinterpret_cast<const uint8_t *>(&checksum);
    bytes.insert(bytes.end(), sum, sum + sizeof checksum);

    EventDigest digest;
    if (!EventDigestFile::Parse(bytes, digest))
        return 0;
    EventRecord record;
    for (const EventDigestRow &row : digest.rows)
        FillRulesFields(row, record);
    EventDigest again;
    const std::vector<uint8_t> written = EventDigestFile::Format(digest);
    if (written != bytes || !EventDigestFile::Parse(written, again) || again.rows != digest.rows)
        std::abort();
    return 0;
}
