// Field values in their file form.
#include "engine/paradox/ParadoxTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace paradox {

namespace {

    uint64_t ReadBig(const uint8_t *field, int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | field[i];
        return value;
    }

    void WriteBig(uint64_t value, uint8_t *field, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i) {
            field[i] = static_cast<uint8_t>(value);
            value >>= 8;
        }
    }

    constexpr uint64_t kSign64 = uint64_t(1) << 63;

} // namespace

bool IsBlank(const uint8_t *field, std::size_t size)
{
    // Numbers, dates and logical values in one load each; longer fields all zero when the first
    // byte is and every byte equals the one before it: one vectorised comparison rather than a
    // loop over a text field's bytes.
    switch (size) {
    case 0:
        return true;
    case 1:
        return field[0] == 0;
    case 2: {
        uint16_t word;
        std::memcpy(&word, field, sizeof word);
        return word == 0;
    }
    case 4: {
        uint32_t word;
        std::memcpy(&word, field, sizeof word);
        return word == 0;
    }
    case 8: {
        uint64_t word;
        std::memcpy(&word, field, sizeof word);
        return word == 0;
    }
    default:
        return field[0] == 0 && std::memcmp(field, field + 1, size - 1) == 0;
    }
}

int16_t DecodeShort(const uint8_t *field) { return static_cast<int16_t>(ReadBig(field, 2) ^ 0x8000); }

int32_t DecodeLong(const uint8_t *field) { return static_cast<int32_t>(ReadBig(field, 4) ^ 0x80000000); }

// A number is stored with its sign bit set when positive and with every bit inverted when
// negative, so that the bytes sort as the numbers do.
double DecodeNumber(const uint8_t *field)
{
    uint64_t bits = ReadBig(field, 8);
    bits = (bits & kSign64) != 0 ? bits ^ kSign64 : ~bits;
    return std::bit_cast<double>(bits);
}

bool DecodeLogical(const uint8_t *field)
{
    // 0x80 is false, 0x81 true; a stray value reads by its low bits, as 0x80 | value was meant.
    return (field[0] & 0x7F) != 0;
}

void EncodeShort(int16_t value, uint8_t *field)
{
    WriteBig(static_cast<uint16_t>(value) ^ 0x8000u, field, 2);
}

void EncodeLong(int32_t value, uint8_t *field)
{
    WriteBig(static_cast<uint32_t>(value) ^ 0x80000000u, field, 4);
}

void EncodeNumber(double value, uint8_t *field)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    bits = (bits & kSign64) == 0 ? bits | kSign64 : ~bits;
    WriteBig(bits, field, 8);
}

void EncodeLogical(bool value, uint8_t *field) { field[0] = value ? 0x81 : 0x80; }

} // namespace paradox
