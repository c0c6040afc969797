// Opens arbitrary bytes as a Paradox table and, when they open, reads every field of every
// record the way the engine does.
#include "engine/paradox/ParadoxTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::shared_ptr<const paradox::Table> table;
    std::vector<uint8_t> bytes(data, data + size);
    if (paradox::Table::FromBytes(std::move(bytes), table) != paradox::Error::None)
        return 0;

    // Folded into one value so that the reads cannot be optimised away.
    volatile double sink = 0;
    for (uint32_t i = 0; i < table->RecordCount(); ++i) {
        const uint8_t *record = table->Record(i);
        for (const paradox::Field &field : table->Fields()) {
            const uint8_t *value = record + field.offset;
            if (paradox::IsBlank(value, field.size))
                continue;
            switch (field.type) {
            case 'S':
                sink = sink + paradox::DecodeShort(value);
                break;
            case 'D':
            case 'I':
            case 'T':
            case '+':
                sink = sink + paradox::DecodeLong(value);
                break;
            case 'N':
            case '$':
            case '@':
                sink = sink + paradox::DecodeNumber(value);
                break;
            case 'L':
                sink = sink + paradox::DecodeLogical(value);
                break;
            default: // text, bytes, BCD and blob fields are their bytes
                for (uint16_t b = 0; b < field.size; ++b)
                    sink = sink + value[b];
                break;
            }
        }
    }
    return 0;
}
