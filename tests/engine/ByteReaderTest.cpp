/*
 * Checks the bounds arithmetic of a reader over a fixed run of bytes, and the reads that depend on
 * it. The first test takes range checks alone, including sums and products too large for size_t.
 * The second reads numbers, arrays and text both where the bytes just suffice and where they run
 * out, and expects a false result for each read that does not fit.
 */
#include "engine/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();

TEST(EngineByteReader, RangesThatWouldWrapAroundAreOutside)
{
    struct Case {
        const char *name;
        std::size_t offset, size, total;
        bool inside;
    };
    const Case cases[] = {
        { "all of it", 0, 10, 10, true },
        { "nothing at the end", 10, 0, 10, true },
        { "one past the end", 10, 1, 10, false },
        { "offset past the end", 11, 0, 10, false },
        { "size that wraps the sum", 2, kMax, 10, false },
        { "offset that wraps the sum", kMax, 2, 10, false },
        { "both at the largest", kMax, kMax, kMax, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::ByteReader::Inside(c.offset, c.size, c.total), c.inside);
    }
    // A count of elements whose byte size wraps around is refused too.
    const uint8_t bytes[8] = {};
    const engine::ByteReader reader(bytes, sizeof bytes);
    EXPECT_TRUE(reader.FitsCount(0, 2, 4));
    EXPECT_FALSE(reader.FitsCount(0, 3, 4));
    // On a 64-bit build the count is 2^62, and times 4 that is 2^64, which wraps to 0 and would
    // seem to fit.
    EXPECT_FALSE(reader.FitsCount(4, kMax / 4 + 1, 4));
    // No bytes are asked for, but offset 9 already lies beyond the 8 bytes.
    EXPECT_FALSE(reader.FitsCount(9, 0, 1));
}

TEST(EngineByteReader, ReadsRefuseBytesPastTheEnd)
{
    const uint8_t bytes[] = { 0x34, 0x12, 0x78, 0x56, 'a', 'b', 0, 'c' };
    const engine::ByteReader reader(bytes, sizeof bytes);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    EXPECT_TRUE(reader.U16(0, u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_TRUE(reader.U32(0, u32));
    // The lowest byte comes first: 34 12 78 56 gives 0x56781234.
    EXPECT_EQ(u32, 0x56781234u);
    EXPECT_FALSE(reader.U16(7, u16));
    EXPECT_FALSE(reader.U32(5, u32));

    std::vector<uint16_t> values;
    EXPECT_TRUE(reader.ReadArray(0, 4, values));
    EXPECT_EQ(values.size(), 4u);
    // Four values of two bytes from offset 2 would end at 10, past the 8 bytes.
    EXPECT_FALSE(reader.ReadArray(2, 4, values));

    std::string_view text;
    EXPECT_TRUE(reader.Text(4, text));
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(reader.Text(6, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(reader.Text(7, text)) << "no zero before the end";
    EXPECT_FALSE(reader.Text(8, text));
    // A part ends where it was cut, whatever lies behind it.
    EXPECT_FALSE(reader.Part(4, 2).Text(0, text));
}

} // namespace
