// Compiles the input as a filter expression block against a table of every filterable type,
// and evaluates whatever compiles on a few records.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/CodePage.h"
#include "engine/FilterExpression.h"

namespace {

std::vector<engine::FieldInfo> Fields()
{
    struct FieldShape {
        const char *name;
        char letter;
        uint16_t type, size;
    };
    const FieldShape shapes[] = { { "Id", 'I', fldINT32, 4 }, { "Name", 'A', fldZSTRING, 12 },
        { "Kind", 'S', fldINT16, 2 }, { "When", 'D', fldDATE, 4 }, { "Flag", 'L', fldBOOL, 1 },
        { "Seq", '+', fldAUTOINC, 4 }, { "Amount", 'N', fldFLOAT, 8 } };
    std::vector<engine::FieldInfo> out;
    uint16_t offset = 0;
    for (const FieldShape &s : shapes) {
        engine::FieldInfo f;
        f.name = s.name;
        f.letter = s.letter;
        f.logicalType = s.type;
        f.offset = offset;
        f.size = s.size;
        f.deliveredLen = s.size;
        out.push_back(f);
        offset = static_cast<uint16_t>(offset + s.size);
    }
    return out;
}

constexpr std::size_t kRecordSize = 35;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<engine::FieldInfo> fields = Fields();
    static const engine::CodePage &page = engine::CodePage::ForNumber(437);
    // The parser reads only what it is given: a copy of exactly `size` bytes lets the
    // sanitizers see any read past it.
    std::vector<uint8_t> block(data, data + size);
    engine::FilterExpression filter;
    if (engine::FilterExpression::Compile(block.data(), block.size(), fields, filter) != DBIERR_NONE)
        return 0;
    uint8_t records[3][kRecordSize] = {};
    std::memset(records[1], 0x80, kRecordSize); // every number zero, every text 0x80 bytes
    for (std::size_t i = 0; i < kRecordSize; ++i)
        records[2][i] = static_cast<uint8_t>(size > 0 ? data[i % size] : 0);
    for (const auto &record : records)
        (void)filter.Matches(record, page);
    return 0;
}
