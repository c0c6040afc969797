// The saved names of the individual table lie beside the family's tables, where anything may
// have written to them: parsing must never crash, every name an accepted digest hands out must
// lie within its text, and what it accepts must survive being written and read again unchanged.
// The input is the file between its eight-byte magic and its checksum, which the target adds,
// so that the parser is reached.

#include "engine/OwnFile.h"
#include "familydb/NameDigest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> bytes = { 'Z', 'Z', 'N', 'A', 'M', 'E', 'S', '1' };
    bytes.insert(bytes.end(), data, data + size);
    const uint64_t checksum = engine::OwnFileChecksum(bytes.data(), bytes.size());
    const auto *sum = reinterpret_cast<const uint8_t *>(&checksum);
    bytes.insert(bytes.end(), sum, sum + sizeof checksum);

    NameDigest digest;
    if (!NameDigestFile::Parse(bytes, digest))
        return 0;
    std::size_t names = 0;
    for (const int32_t id : digest.ids) {
        std::string_view first;
        std::string_view last;
        if (!digest.Find(id, first, last))
            std::abort();
        names += first.size() + last.size();
    }
    if (names != digest.text.size())
        std::abort();
    NameDigest again;
    const std::vector<uint8_t> written = NameDigestFile::Format(digest);
    if (written != bytes || !NameDigestFile::Parse(written, again) || again.ids != digest.ids
        || again.ends != digest.ends || again.text != digest.text)
        std::abort();
    return 0;
}
