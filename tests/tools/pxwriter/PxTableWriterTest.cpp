// The pxlib-based writer the tests and tools use: what it refuses, and that pxlib itself reads
// back the bytes it was given.
#include "tools/pxwriter/PxTableWriter.h"
#include "tests/engine/paradox/TestTables.h"
#include "tools/pxwriter/PxLib.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pxwriter;

namespace {

// One refused call. The name goes straight into the gtest test name, so it must be unique and hold
// only letters, digits and underscores.
struct RefusalCase {
    const char *name;
    std::vector<FieldSpec> fields;
    std::vector<Row> rows;
    TableOptions options;
};

// Valid as it stands, so a case built on it is refused for the one thing it changes: a fifth byte
// of text for Name, say, or 40000 for Count, whose two signed bytes end at 32767.
const std::vector<FieldSpec> kTwoFields = { { "Name", 'A', 4 }, { "Count", 'S', 2 } };

// The options start from their defaults here and in the two helpers below, so that just the one
// setting can cause a refusal.
TableOptions withKeys(uint16_t keys)
{
    TableOptions options;
    options.keyFields = keys;
    return options;
}

TableOptions withBlockKb(int kb)
{
    TableOptions options;
    options.blockSizeKb = kb;
    return options;
}

TableOptions withLevel(int level)
{
    TableOptions options;
    options.formatLevel = level;
    return options;
}

class PxWriterRefuses : public testing::TestWithParam<RefusalCase> { };

} // namespace

TEST_P(PxWriterRefuses, WithAReason)
{
    zztest::TempFolder folder;
    std::string error;
    // Only a non-empty reason is asked for, not which one, so a case with a second mistake would
    // go on passing after the check it is named for had gone.
    EXPECT_FALSE(PxTableWriter::WriteTable(
        (folder / "t.db").string(), GetParam().fields, GetParam().rows, GetParam().options, &error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Writer, PxWriterRefuses,
    testing::Values(RefusalCase { "NoFields", {}, {}, {} },
        RefusalCase { "TooManyFields", std::vector<FieldSpec>(256, FieldSpec { "F", 'S', 2 }), {}, {} },
        RefusalCase { "UnknownType", { { "X", 'Q', 4 } }, {}, {} },
        RefusalCase { "WrongSizeForType", { { "X", 'A', 0 } }, {}, {} },
        RefusalCase { "DateOfEightBytes", { { "X", 'D', 8 } }, {}, {} },
        RefusalCase { "MemoWithoutRoomForItsPointer", { { "X", 'M', 9 } }, {}, {} },
        RefusalCase { "EmptyName", { { "", 'A', 4 } }, {}, {} },
        RefusalCase { "MoreKeysThanFields", kTwoFields, {}, withKeys(3) },
        RefusalCase { "BlockSize33", kTwoFields, {}, withBlockKb(33) },
        RefusalCase { "FormatLevel4", kTwoFields, {}, withLevel(4) },
        RefusalCase { "RowTooShort", kTwoFields, { { Bytes { "a" } } }, {} },
        RefusalCase { "TextTooLong", kTwoFields, { { Bytes { "abcde" }, int64_t(1) } }, {} },
        RefusalCase { "ShortOutOfRange", kTwoFields, { { Bytes { "a" }, int64_t(40000) } }, {} },
        RefusalCase { "NumberForText", kTwoFields, { { int64_t(1), int64_t(1) } }, {} }),
    [](const testing::TestParamInfo<RefusalCase> &param) { return std::string(param.param.name); });

TEST(PxWriter, RefusesAPathItCannotCreate)
{
    PxTableWriter writer;
    EXPECT_FALSE(writer.Create("/nonexistent-folder/t.db", kTwoFields, {}));
    EXPECT_FALSE(writer.Error().empty());
    // After a failed Create the writer takes no rows: Append returns false even for a row that
    // fits the fields.
    EXPECT_FALSE(writer.Append({ Bytes { "a" }, int64_t(1) }));
}

// pxlib reads back the raw records: text bytes unchanged (no conversion), blanks all zero,
// numbers in Paradox's file form.
TEST(PxWriter, PxlibReadsBackTheBytesGiven)
{
    zztest::TempFolder folder;
    const std::string path = (folder / "t.db").string();
    const std::vector<FieldSpec> fields
        = { { "Name", 'A', 8 }, { "Born", 'D', 4 }, { "Flag", 'L', 1 }, { "Pay", '$', 8 } };
    TableOptions options;
    options.codePage = 850;
    ASSERT_TRUE(PxTableWriter::WriteTable(path, fields,
        { { Bytes { "J\x81rg\xE9\xFF" }, int64_t(-365), true, 2.5 }, Row(4, Blank {}) }, options));

    pxdoc_t *doc = PX_new();
    ASSERT_EQ(PX_open_file(doc, path.c_str()), 0);
    EXPECT_EQ(PX_get_num_records(doc), 2);
    char record[21] = {};
    ASSERT_NE(PX_get_record(doc, 0, record), nullptr);
    // The text is padded with zeros to 8 bytes. Numbers are big-endian with the top bit flipped:
    // -365 becomes 0x80000000 - 365 = 0x7FFFFE93, true becomes 0x81, and 2.5, whose double starts
    // 0x4004, becomes 0xC004. That makes 8 + 4 + 1 + 8 = 21 bytes, the size the buffer must have.
    const unsigned char expected[21] = { 'J', 0x81, 'r', 'g', 0xE9, 0xFF, 0, 0, 0x7F, 0xFF, 0xFE, 0x93, 0x81,
        0xC0, 0x04, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(record, expected, sizeof expected), 0);
    // The buffer still holds the first record, so zeros here can only have come from this second
    // read.
    ASSERT_NE(PX_get_record(doc, 1, record), nullptr);
    const char zeros[21] = {};
    EXPECT_EQ(std::memcmp(record, zeros, sizeof zeros), 0);
    PX_close(doc);
    PX_delete(doc);
}
