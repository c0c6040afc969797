// The reader on tables pxlib wrote: every field type, blanks, code pages, keys, block sizes.
#include "engine/paradox/ParadoxTable.h"
#include "tests/engine/paradox/TestTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace paradox;
using namespace pxwriter;
using paradoxtest::WriteTable;

namespace {

// A failure is reported with its error text but does not end the test, and the pointer that comes
// back may then be null. Callers therefore check it with ASSERT_TRUE before using it.
std::shared_ptr<const Table> openBytes(std::vector<uint8_t> bytes)
{
    std::shared_ptr<const Table> table;
    const Error error = Table::FromBytes(std::move(bytes), table);
    EXPECT_EQ(error, Error::None) << ErrorText(error);
    return table;
}

// Copies the record out through ReadRecord and returns the field at its full width, with the zero
// bytes that fill it up. Expected values therefore go through padded() first.
std::string text(const Table &table, uint32_t row, std::size_t field)
{
    const Field &f = table.Fields()[field];
    std::vector<uint8_t> record(table.RecordSize());
    EXPECT_EQ(table.ReadRecord(row, record.data()), Error::None);
    const char *begin = reinterpret_cast<const char *>(record.data() + f.offset);
    return std::string(begin, f.size);
}

// Points straight into the record that Record returns, without a copy, so the result must not be
// used after the table is gone. The Decode functions and IsBlank take such a pointer.
const uint8_t *at(const Table &table, uint32_t row, std::size_t field)
{
    return table.Record(row) + table.Fields()[field].offset;
}

// Every type letter once, with the in-record sizes Paradox gives them.
const std::vector<FieldSpec> kEveryType = {
    { "Alpha", 'A', 12 },
    { "Date", 'D', 4 },
    { "Short", 'S', 2 },
    { "Long", 'I', 4 },
    { "Money", '$', 8 },
    { "Number", 'N', 8 },
    { "Logical", 'L', 1 },
    { "Memo", 'M', 20 },
    { "Blob", 'B', 10 },
    { "FmtMemo", 'F', 11 },
    { "Ole", 'O', 10 },
    { "Graphic", 'G', 10 },
    { "Time", 'T', 4 },
    { "Stamp", '@', 8 },
    { "Auto", '+', 4 },
    { "Bcd", '#', 2 },
    { "Bytes", 'Y', 6 },
};

// Fills up with zero bytes as the table does: "Ada" at size 12 gets nine of them. A value longer
// than the size would be cut.
std::string padded(std::string value, std::size_t size)
{
    value.resize(size, '\0');
    return value;
}

} // namespace

// Writes five rows over all the types and checks the field layout first, then the raw values. The
// values of a row go by position, in the order of kEveryType, and the checks below use the same
// row and field numbers.
TEST(ParadoxTable, EveryFieldTypeWithValuesBlanksAndExtremes)
{
    // 4 + 16 = 20 bytes, the full width of the Memo field. The last bytes are zero here, and the
    // reader hands them over with the text.
    const std::string memoHead = std::string("note") + std::string(16, '\0'); // text, then the blob pointer
    const std::vector<Row> rows = {
        { Bytes { "Ada" }, int64_t(730000), int64_t(-2), int64_t(-3), 1.5, -2.25, true, Bytes { "note" },
            Bytes { "\x01" }, Bytes { "fm" }, Bytes { "\x02" }, Bytes { "\x03" }, int64_t(45296000),
            63000000000000.0, int64_t(7), Bytes { "-12.5" }, Bytes { std::string("\x00\x01\xFF", 3) } },
        Row(kEveryType.size(), Blank {}),
        // Year 0 (a date without a year), the last day of 9999, extremes and zeros, which
        // are values, not blanks.
        { Bytes { "" }, int64_t(-365), int64_t(32767), int64_t(INT32_MAX), -1e9, 0.0, false, Blank {},
            Blank {}, Blank {}, Blank {}, Blank {}, int64_t(0), 0.0, int64_t(INT32_MIN + 1), Bytes { "0" },
            Blank {} },
        { Bytes { "" }, int64_t(0), int64_t(-32767), int64_t(0), 0.0, 1e300, true, Blank {}, Blank {},
            Blank {}, Blank {}, Blank {}, int64_t(86399999), 1.0, int64_t(0), Blank {}, Blank {} },
        { Bytes { "" }, int64_t(3652059), int64_t(0), int64_t(1), 0.01, -0.5, false, Blank {}, Blank {},
            Blank {}, Blank {}, Blank {}, Blank {}, Blank {}, Blank {}, Blank {}, Blank {} },
    };
    const auto table = openBytes(WriteTable(kEveryType, rows));
    ASSERT_TRUE(table);

    ASSERT_EQ(table->Fields().size(), kEveryType.size());
    // Runs along as the sum of the sizes so far: fields lie back to back in the order they were
    // declared, without gaps. After the loop it must equal the record size.
    uint16_t offset = 0;
    for (std::size_t i = 0; i < kEveryType.size(); ++i) {
        const Field &f = table->Fields()[i];
        EXPECT_EQ(f.name, kEveryType[i].name);
        EXPECT_EQ(f.type, kEveryType[i].type);
        EXPECT_EQ(f.offset, offset);
        // For type '#' the size given in kEveryType is the number of decimals, while the field
        // itself takes 17 bytes in the record. That is why the check after the loop expects 2
        // decimals for field 15.
        EXPECT_EQ(f.size, f.type == '#' ? 17 : kEveryType[i].size);
        offset = static_cast<uint16_t>(offset + f.size);
    }
    EXPECT_EQ(table->Fields()[15].decimals, 2);
    EXPECT_EQ(table->RecordSize(), offset);
    EXPECT_EQ(table->RecordCount(), rows.size());
    EXPECT_EQ(table->Version(), 7);
    EXPECT_EQ(table->PrimaryKeyFields(), 0);

    const Table &t = *table;
    EXPECT_EQ(text(t, 0, 0), padded("Ada", 12));
    EXPECT_EQ(DecodeLong(at(t, 0, 1)), 730000);
    EXPECT_EQ(DecodeShort(at(t, 0, 2)), -2);
    EXPECT_EQ(DecodeLong(at(t, 0, 3)), -3);
    EXPECT_EQ(DecodeNumber(at(t, 0, 4)), 1.5);
    EXPECT_EQ(DecodeNumber(at(t, 0, 5)), -2.25);
    EXPECT_TRUE(DecodeLogical(at(t, 0, 6)));
    EXPECT_EQ(text(t, 0, 7), memoHead); // blob fields are their in-record bytes
    // Times are milliseconds since midnight: 45296000 is 12:34:56. The largest one, 86399999 in
    // row 3, is the last millisecond of the day.
    EXPECT_EQ(DecodeLong(at(t, 0, 12)), 45296000);
    EXPECT_EQ(DecodeNumber(at(t, 0, 13)), 63000000000000.0);
    EXPECT_EQ(DecodeLong(at(t, 0, 14)), 7);
    EXPECT_FALSE(IsBlank(at(t, 0, 15), 17));
    EXPECT_EQ(text(t, 0, 16), padded(std::string("\x00\x01\xFF", 3), 6));

    // Row 1 was written with a blank in every field, and each type must report it, the 17-byte '#'
    // field included.
    for (std::size_t i = 0; i < kEveryType.size(); ++i)
        EXPECT_TRUE(IsBlank(at(t, 1, i), t.Fields()[i].size)) << "blank " << kEveryType[i].name;

    EXPECT_EQ(DecodeLong(at(t, 2, 1)), -365);
    EXPECT_EQ(DecodeShort(at(t, 2, 2)), 32767);
    EXPECT_EQ(DecodeLong(at(t, 2, 3)), INT32_MAX);
    EXPECT_EQ(DecodeNumber(at(t, 2, 4)), -1e9);
    EXPECT_FALSE(DecodeLogical(at(t, 2, 6)));
    // The smallest value a Long can hold. Paradox stores integers with the sign bit flipped, so
    // INT32_MIN itself would come out as four zero bytes, which mean blank. For the same reason
    // the Short in row 3 stops at -32767.
    EXPECT_EQ(DecodeLong(at(t, 2, 14)), INT32_MIN + 1);
    EXPECT_EQ(DecodeLong(at(t, 3, 1)), 0);
    EXPECT_EQ(DecodeShort(at(t, 3, 2)), -32767);
    EXPECT_EQ(DecodeNumber(at(t, 3, 5)), 1e300);
    EXPECT_EQ(DecodeLong(at(t, 3, 12)), 86399999);
    EXPECT_EQ(DecodeLong(at(t, 4, 1)), 3652059);
    EXPECT_EQ(DecodeNumber(at(t, 4, 4)), 0.01);

    // Zero is a value: only all-zero bytes are blank.
    const std::pair<uint32_t, std::size_t> zeros[]
        = { { 2, 6 }, { 2, 12 }, { 2, 13 }, { 2, 15 }, { 3, 1 }, { 3, 3 }, { 3, 4 }, { 3, 14 } };
    // Pairs of row and field whose value is zero or false. A reader that tested the decoded value
    // instead of the stored bytes would take these for blanks.
    for (const auto &[row, field] : zeros)
        EXPECT_FALSE(IsBlank(at(t, row, field), t.Fields()[field].size)) << kEveryType[field].name;
}

// Text is delivered as the bytes the table stores; turning them into another character set is
// the engine's job.
TEST(ParadoxTable, NonAsciiTextInTheTablesCodePage)
{
    const struct {
        uint16_t codePage;
        std::string word; // "Müller-Ørsted Café" or as near as the code page goes
    } cases[] = {
        { 437, "M\x81ller \x9B caf\x82" },
        { 850, "M\x81ller \x9D caf\x82" },
        { 1252, "M\xFCller \xD8rsted Caf\xE9" },
    };
    for (const auto &c : cases) {
        TableOptions options;
        options.codePage = c.codePage;
        // The literals are split before the final e because it is a hex digit too: a hex escape
        // takes in every hex digit that follows, so "\xDFe" would be read as a single character.
        // The sharp s is E1 in both 437 and 850, and DF in 1252.
        const std::string fieldName = c.codePage == 1252 ? "Stra\xDF"
                                                           "e"
                                                         : "Stra\xE1"
                                                           "e";
        const auto table
            = openBytes(WriteTable({ { fieldName, 'A', 30 } }, { { Bytes { c.word } } }, options));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->CodePage(), c.codePage);
        // Field names come back in the table's own code page as well, byte for byte.
        EXPECT_EQ(table->Fields()[0].name, fieldName);
        EXPECT_EQ(text(*table, 0, 0), padded(c.word, 30)) << c.codePage;
    }
}

// Each Id appears twice, told apart by Part: row 7 has Id 3 and Part 1. With one key field the key
// therefore has duplicates, and the reader must still return all 50 rows in the order they were
// written.
TEST(ParadoxTable, KeyedAndUnkeyed)
{
    const std::vector<FieldSpec> fields = { { "Id", 'I', 4 }, { "Part", 'S', 2 }, { "Name", 'A', 10 } };
    std::vector<Row> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({ int64_t(i / 2), int64_t(i % 2), Bytes { "n" + std::to_string(i) } });
    for (int keys : { 0, 1, 2 }) {
        TableOptions options;
        options.keyFields = static_cast<uint16_t>(keys);
        const auto table = openBytes(WriteTable(fields, rows, options));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->PrimaryKeyFields(), keys);
        ASSERT_EQ(table->RecordCount(), 50u);
        for (uint32_t i = 0; i < 50; ++i)
            ASSERT_EQ(DecodeLong(at(*table, i, 0)), static_cast<int32_t>(i / 2));
    }
}

// Records come in the order of the block chain, across blocks of every size, at format levels
// 5 and 7.
TEST(ParadoxTable, ManyBlocksOfEverySize)
{
    const std::vector<FieldSpec> fields = { { "Row", 'I', 4 }, { "Label", 'A', 40 }, { "Value", 'N', 8 } };
    for (int level : { 5, 7 }) {
        // The sizes include 3 KB, which is no power of two. Records are 52 bytes, so a 1 KB block
        // holds 19 of them and the 1500 rows need 79 blocks, while at 32 KB a block holds 630 and
        // three are enough.
        for (int kb : { 1, 2, 3, 4, 8, 16, 32 }) {
            std::vector<Row> rows;
            for (int i = 0; i < 1500; ++i)
                rows.push_back({ int64_t(i), Bytes { "row " + std::to_string(i) }, i * 0.5 });
            TableOptions options;
            options.blockSizeKb = kb;
            options.formatLevel = level;
            const auto table = openBytes(WriteTable(fields, rows, options));
            ASSERT_TRUE(table);
            EXPECT_EQ(table->BlockSize(), kb * 1024u);
            EXPECT_EQ(table->Version(), level);
            ASSERT_EQ(table->RecordCount(), 1500u);
            for (uint32_t i = 0; i < 1500; ++i) {
                // An assertion that ends the test, so a reader that loses its place reports one
                // wrong row instead of hundreds.
                ASSERT_EQ(DecodeLong(at(*table, i, 0)), static_cast<int32_t>(i)) << kb << " KB";
                ASSERT_EQ(DecodeNumber(at(*table, i, 2)), i * 0.5);
            }
        }
    }
}

TEST(ParadoxTable, LargeTable)
{
    const std::vector<FieldSpec> fields
        = { { "Id", '+', 4 }, { "Name", 'A', 60 }, { "Born", 'D', 4 }, { "Alive", 'L', 1 } };
    constexpr int kRows = 20000;
    std::vector<Row> rows;
    rows.reserve(kRows);
    // The last field goes round through blank, true and false as i % 3 is 0, 1 and 2.
    for (int i = 0; i < kRows; ++i)
        rows.push_back({ int64_t(i + 1), Bytes { "Person " + std::to_string(i) }, int64_t(700000 + i),
            i % 3 == 0 ? Value { Blank {} } : Value { i % 3 == 1 } });
    const auto table = openBytes(WriteTable(fields, rows));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount(), uint32_t(kRows));
    for (uint32_t i = 0; i < kRows; ++i) {
        ASSERT_EQ(DecodeLong(at(*table, i, 0)), static_cast<int32_t>(i + 1));
        ASSERT_EQ(text(*table, i, 1), padded("Person " + std::to_string(i), 60));
        ASSERT_EQ(DecodeLong(at(*table, i, 2)), static_cast<int32_t>(700000 + i));
        // False must not pass for blank: rows with i % 3 equal to 2 hold false and are expected to
        // be values.
        ASSERT_EQ(IsBlank(at(*table, i, 3), 1), i % 3 == 0);
    }
}

// pxlib writes format levels 5 and 7 only. Level 4 has the same layout as 5 with its own
// version bytes; level 3 has no header extension, so its field table starts 0x20 bytes earlier.
TEST(ParadoxTable, OlderFormatLevels)
{
    const std::vector<FieldSpec> fields = { { "Name", 'A', 10 }, { "Born", 'D', 4 } };
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({ Bytes { "n" + std::to_string(i) }, int64_t(700000 + i) });
    TableOptions options;
    options.formatLevel = 5;
    options.codePage = 850;
    options.blockSizeKb = 1;
    // One level 5 table serves as the raw material. Each loop below patches a fresh copy of it
    // into an older level.
    const std::vector<uint8_t> level5 = WriteTable(fields, rows, options);

    // Either version byte must be reported as level 4. Nothing else is changed, so the code page
    // and the records must come through as they were.
    for (int versionByte : { 5, 9 }) {
        std::vector<uint8_t> bytes = level5;
        bytes[0x39] = static_cast<uint8_t>(versionByte);
        const auto table = openBytes(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Version(), 4);
        EXPECT_EQ(table->CodePage(), 850);
        EXPECT_EQ(table->RecordCount(), 40u);
    }

    for (int versionByte : { 3, 4 }) {
        std::vector<uint8_t> bytes = level5;
        const uint16_t headerSize = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
        // Moves the field table and the rest of the header down from 0x78 to 0x58. The ranges
        // overlap, which std::copy allows because the destination begins before the source. The
        // header size stays as it was, so the data blocks keep their place.
        std::copy(bytes.begin() + 0x78, bytes.begin() + headerSize, bytes.begin() + 0x58);
        bytes[0x39] = static_cast<uint8_t>(versionByte);
        std::fill(bytes.begin() + 0x25, bytes.begin() + 0x29, 0); // the 4.x marker means a password here
        const auto table = openBytes(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Version(), 3);
        // The table was written with code page 850, and its bytes are still somewhere in the
        // header, but at this level the reader must not look for them.
        EXPECT_EQ(table->CodePage(), 437); // no code page before 4.x
        ASSERT_EQ(table->Fields().size(), 2u);
        EXPECT_EQ(table->Fields()[1].name, "Born");
        ASSERT_EQ(table->RecordCount(), 40u);
        // The last of the 40 rows, 700000 + 39, shows that the data blocks are still found after
        // the header was rearranged.
        EXPECT_EQ(DecodeLong(at(*table, 39, 1)), 700039);

        // One non-zero byte in the word cleared above is enough for the same table to be refused
        // as encrypted.
        bytes[0x25] = 0x9A; // a password checksum
        std::shared_ptr<const Table> refused;
        EXPECT_EQ(Table::FromBytes(bytes, refused), Error::Encrypted);
    }
}

// A table whose rows were all deleted keeps an empty block (the real empty tables in the tests
// of other programs have no block at all).
TEST(ParadoxTable, EmptyTable)
{
    TableOptions options;
    options.codePage = 850;
    options.blockSizeKb = 4;
    options.keyFields = 1;
    // There are no rows, yet fields, code page, block size and key count must all still be read,
    // as they come from the header.
    const auto table = openBytes(WriteTable({ { "Name", 'A', 10 } }, {}, options));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RecordCount(), 0u);
    EXPECT_EQ(table->Fields().size(), 1u);
    EXPECT_EQ(table->CodePage(), 850);
    EXPECT_EQ(table->BlockSize(), 4096u);
    EXPECT_EQ(table->PrimaryKeyFields(), 1);
}

TEST(ParadoxTable, OpenReadsTheFileAndRefusesWhatIsNoTable)
{
    zztest::TempFolder folder;
    const std::string path = (folder / "people.db").string();
    ASSERT_TRUE(PxTableWriter::WriteTable(path, { { "Name", 'A', 10 } }, { { Bytes { "Eve" } } }, {}));
    std::shared_ptr<const Table> table;
    ASSERT_EQ(Table::Open(path, table), Error::None);
    ASSERT_TRUE(table);
    EXPECT_EQ(text(*table, 0, 0), padded("Eve", 10));

    // The pointer still holds the table opened above, so this call also shows that a failed open
    // clears it.
    EXPECT_EQ(Table::Open((folder / "missing.db").string(), table), Error::OpenFailed);
    EXPECT_FALSE(table); // never a table left from before
    EXPECT_EQ(Table::Open((folder / "").string(), table), Error::OpenFailed); // a folder

    // Over the size cap: refused before anything is read (the file is sparse).
    const auto big = folder / "big.db";
    // resize_file needs an existing file, so an empty one is created first and then stretched to
    // one byte over the limit.
    std::ofstream(big.string()).close();
    std::filesystem::resize_file(big, Table::kMaxFileSize + 1);
    EXPECT_EQ(Table::Open(big.string(), table), Error::TooLarge);

    EXPECT_EQ(Table::FromBytes({}, table), Error::TooShort);
}

// A table larger than any small cap a reader might set (here 272 MiB, 8,300 full blocks of
// 32 KiB) opens and reads to its last record: the caps are the format's own. The file is made
// from a table pxlib wrote, its one block repeated, each record tagged with its number.
TEST(ParadoxTable, ATableOverAQuarterGigabyteIsRead)
{
    const std::vector<FieldSpec> fields = { { "Tag", 'A', 12 }, { "Rest", 'A', 255 }, { "More", 'A', 255 } };
    TableOptions options;
    options.blockSizeKb = 32;
    // Just the header of this one-row table is used. The blocks are built by hand further down.
    std::vector<uint8_t> bytes
        = WriteTable(fields, { { Bytes { "r0" }, Bytes { "" }, Bytes { "" } } }, options);
    const std::size_t headerSize = bytes[2] | (bytes[3] << 8);
    const std::size_t recordSize = bytes[0] | (bytes[1] << 8);
    ASSERT_EQ(recordSize, 12u + 255u + 255u);
    constexpr std::size_t kBlock = 32 << 10;
    constexpr uint32_t kBlocks = 8300;
    // Whole records that fit after the 6-byte block header: (32768 - 6) / 522 = 62. Over 8300
    // blocks that makes 514600 records.
    const std::size_t perBlock = (kBlock - 6) / recordSize;
    const uint32_t records = static_cast<uint32_t>(kBlocks * perBlock);
    const auto put16 = [](uint8_t *p, std::size_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    };
    std::vector<uint8_t> header(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerSize));
    // The record count is the 32-bit word at offset 6, low byte first. It must match what the
    // blocks hold, or the table is refused.
    for (int i = 0; i < 4; ++i)
        header[6 + i] = static_cast<uint8_t>(records >> (8 * i));
    // The number of blocks in the file; the next two words name the first and the last block of
    // the chain. All three are 16 bits wide, which 8300 fits.
    put16(&header[0x0C], kBlocks);
    put16(&header[0x0E], 1);
    put16(&header[0x10], kBlocks);

    zztest::TempFolder folder;
    const std::string path = (folder / "big.db").string();
    {
        // The enclosing braces close the stream, and so flush it, before the size is checked and
        // the table is opened.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(header.data()), static_cast<std::streamsize>(header.size()));
        // One buffer is cleared and reused for every block, so the test does not hold the whole
        // file in memory while writing it.
        std::vector<uint8_t> block(kBlock, 0);
        for (uint32_t b = 1; b <= kBlocks; ++b) {
            std::fill(block.begin(), block.end(), 0);
            // The number of the next block, with 0 ending the chain at the last one. The word
            // after it names the previous block, which is 0 for the first.
            put16(&block[0], b == kBlocks ? 0 : b + 1);
            put16(&block[2], b - 1);
            // The size of the records without the first one: 61 * 522 = 31842 for a full block of
            // 62.
            put16(&block[4], (perBlock - 1) * recordSize);
            for (std::size_t r = 0; r < perBlock; ++r) {
                // Numbers run on across blocks, so the first record of block 2 is r62. The longest
                // tag, r514599, fits the 12 bytes of the field.
                const std::string tag = "r" + std::to_string((b - 1) * perBlock + r);
                std::copy(
                    tag.begin(), tag.end(), block.begin() + 6 + static_cast<std::ptrdiff_t>(r * recordSize));
            }
            out.write(
                reinterpret_cast<const char *>(block.data()), static_cast<std::streamsize>(block.size()));
        }
        ASSERT_TRUE(out.good());
    }
    ASSERT_GT(std::filesystem::file_size(path), std::size_t(256) << 20);

    std::shared_ptr<const Table> table;
    const Error error = Table::Open(path, table);
    ASSERT_EQ(error, Error::None) << ErrorText(error);
    ASSERT_EQ(table->RecordCount(), records);
    // A table of this size is not held in memory as a whole, so the rows below are fetched with
    // text(), which copies each record out through ReadRecord.
    EXPECT_FALSE(table->IsResident());
    // The first, middle and last rows. Row 257300 is the first record of block 4151, so a mistake
    // in finding a block or a place within it would bring back a different tag.
    for (const uint32_t row : { 0u, records / 2, records - 1 })
        EXPECT_EQ(text(*table, row, 0), padded("r" + std::to_string(row), 12));
}
