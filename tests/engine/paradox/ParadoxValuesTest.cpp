// Field values in file form: the byte forms Paradox stores, both directions from one table.
#include "engine/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace paradox;

namespace {

template <std::size_t N> using Bytes = std::array<uint8_t, N>;

} // namespace

TEST(ParadoxValues, ShortsAndLongsInBothDirections)
{
    const struct {
        int16_t value;
        Bytes<2> bytes;
    } shorts[] = {
        { 0, { 0x80, 0x00 } },
        { 1, { 0x80, 0x01 } },
        { -2, { 0x7F, 0xFE } },
        { 32767, { 0xFF, 0xFF } },
        { -32767, { 0x00, 0x01 } },
    };
    for (const auto &c : shorts) {
        Bytes<2> out {};
        EncodeShort(c.value, out.data());
        EXPECT_EQ(out, c.bytes) << c.value;
        EXPECT_EQ(DecodeShort(c.bytes.data()), c.value);
    }

    const struct {
        int32_t value;
        Bytes<4> bytes;
    } longs[] = {
        { 0, { 0x80, 0, 0, 0 } }, // also day 0: 31 December of year 0
        { 1, { 0x80, 0, 0, 1 } }, // 1 January of year 1
        { -365, { 0x7F, 0xFF, 0xFE, 0x93 } }, // 1 January of year 0
        { 3652059, { 0x80, 0x37, 0xB9, 0xDB } }, // 31 December 9999
        { -3, { 0x7F, 0xFF, 0xFF, 0xFD } },
        { INT32_MAX, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { INT32_MIN + 1, { 0x00, 0, 0, 1 } },
    };
    for (const auto &c : longs) {
        Bytes<4> out {};
        EncodeLong(c.value, out.data());
        EXPECT_EQ(out, c.bytes) << c.value;
        EXPECT_EQ(DecodeLong(c.bytes.data()), c.value);
    }
}

TEST(ParadoxValues, NumbersInBothDirections)
{
    const struct {
        double value;
        Bytes<8> bytes;
    } numbers[] = {
        { 0.0, { 0x80, 0, 0, 0, 0, 0, 0, 0 } }, { 1.5, { 0xBF, 0xF8, 0, 0, 0, 0, 0, 0 } },
        { -2.25, { 0x3F, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { 86400000.0, { 0xC1, 0x94, 0x99, 0x70, 0, 0, 0, 0 } }, // a timestamp of day 1
    };
    for (const auto &c : numbers) {
        Bytes<8> out {};
        EncodeNumber(c.value, out.data());
        EXPECT_EQ(out, c.bytes) << c.value;
        EXPECT_EQ(DecodeNumber(c.bytes.data()), c.value);
    }
    for (double value : { std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
             std::numeric_limits<double>::denorm_min(), -1e-300, 1e300 }) {
        Bytes<8> out {};
        EncodeNumber(value, out.data());
        EXPECT_EQ(DecodeNumber(out.data()), value);
        EXPECT_FALSE(IsBlank(out.data(), out.size())) << value;
    }
}

// The file form is made so that its bytes sort as the values do: the engine's key searches
// compare them with memcmp.
TEST(ParadoxValues, FileFormSortsAsTheValues)
{
    Bytes<4> previous {};
    EncodeLong(-100000, previous.data());
    for (int32_t value = -99999; value <= 100000; value += 7) {
        Bytes<4> current {};
        EncodeLong(value, current.data());
        ASSERT_LT(std::memcmp(previous.data(), current.data(), 4), 0) << value;
        previous = current;
    }
    Bytes<8> previousNumber {};
    EncodeNumber(-1e6, previousNumber.data());
    for (double value = -1e6 + 0.37; value < 1e6; value += 1234.567) {
        Bytes<8> current {};
        EncodeNumber(value, current.data());
        ASSERT_LT(std::memcmp(previousNumber.data(), current.data(), 8), 0) << value;
        previousNumber = current;
    }
}

TEST(ParadoxValues, LogicalsAndBlanks)
{
    uint8_t flag = 0;
    EncodeLogical(true, &flag);
    EXPECT_EQ(flag, 0x81);
    EXPECT_TRUE(DecodeLogical(&flag));
    EncodeLogical(false, &flag);
    EXPECT_EQ(flag, 0x80);
    EXPECT_FALSE(DecodeLogical(&flag));
    EXPECT_FALSE(IsBlank(&flag, 1));

    const uint8_t zeros[8] = {};
    const uint8_t lastSet[8] = { 0, 0, 0, 0, 0, 0, 0, 1 };
    EXPECT_TRUE(IsBlank(zeros, sizeof zeros));
    EXPECT_FALSE(IsBlank(lastSet, sizeof lastSet));
    EXPECT_TRUE(IsBlank(lastSet, 7));

    // Every size from one byte to past a text field's: blank only with all its bytes zero,
    // whichever byte is set, and never judged by a byte past its end.
    for (std::size_t size = 1; size <= 40; ++size) {
        std::vector<uint8_t> field(size + 1, 0);
        field[size] = 0xFF;
        EXPECT_TRUE(IsBlank(field.data(), size)) << size;
        for (std::size_t set = 0; set < size; ++set) {
            field[set] = 0x01;
            EXPECT_FALSE(IsBlank(field.data(), size)) << size << " set at " << set;
            field[set] = 0;
        }
    }
}
