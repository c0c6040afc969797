// Damaged copies of a good table, one value changed per fault class: each is an error code,
// never a crash, a hang or a huge allocation (the tests run under the sanitizers).
#include "engine/paradox/ParadoxTable.h"
#include "tests/engine/paradox/TestTables.h"

#include <gtest/gtest.h>

#include <functional>

using namespace paradox;
using pxwriter::Row;
using pxwriter::TableOptions;

namespace {

using Bytes = std::vector<uint8_t>; // a whole table file

// Stores the low 16 bits of the value, low byte first, so 0x8000 becomes 00 80. The offset is not
// checked; it must lie inside the file image.
void setU16(Bytes &b, std::size_t at, unsigned value)
{
    b[at] = static_cast<uint8_t>(value);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The 32-bit counterpart, also low byte first: 99 becomes 63 00 00 00.
void setU32(Bytes &b, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 7.x table of three fields (Id I4, Name A20, Born D4: 28-byte records) and 100 rows in three
// 1 KB blocks after its 2048-byte header.
constexpr std::size_t kHeader = 2048;
// Has to agree with the blockSizeKb of 1 that goodTable asks for, since block() computes its
// offsets from it.
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kFieldTable = 0x78;
// The offset just past the zero byte that ends the last field name. Each of the three fields takes
// two bytes in the table, its type and its size, and sizeof counts the names with all their
// terminators: 3 + 5 + 5 = 13. The sum is 120 + 6 + 16 + 261 + 13 = 416.
constexpr std::size_t kNamesEnd = kFieldTable + 2 * 3 + 4 * 4 + 261 + sizeof("Id\0Name\0Born");

// Blocks are numbered from 1, as in the file's own chain, where 0 means no block. Block 2 starts
// at 2048 + 1024 = 3072.
std::size_t block(int n) { return kHeader + (n - 1) * kBlock; }

// Built once, on first use, and shared by the tests through a const reference, so a test that
// wants to damage it must take a copy.
const Bytes &goodTable()
{
    static const Bytes bytes = [] {
        std::vector<Row> rows;
        // A block holds (1024 - 6) / 28 = 36 records after its 6-byte header, so 100 rows need
        // three blocks.
        for (int i = 0; i < 100; ++i)
            rows.push_back(
                { int64_t(i), pxwriter::Bytes { "name " + std::to_string(i) }, int64_t(720000 + i) });
        TableOptions options;
        options.blockSizeKb = 1;
        return paradoxtest::WriteTable(
            { { "Id", 'I', 4 }, { "Name", 'A', 20 }, { "Born", 'D', 4 } }, rows, options);
    }();
    return bytes;
}

// One fault and the exact code it must produce. The name also becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct DamageCase {
    const char *name;
    std::function<void(Bytes &)> damage;
    Error expected;
};

class ParadoxDamagedTable : public testing::TestWithParam<DamageCase> { };

} // namespace

// The baseline for the fault cases: if the untouched table did not open, their errors would prove
// nothing about the damage.
TEST(ParadoxDamagedTable, TheUndamagedTableOpens)
{
    const Bytes &bytes = goodTable();
    ASSERT_EQ(bytes.size(), kHeader + 3 * kBlock); // the layout the cases below assume
    std::shared_ptr<const Table> table;
    ASSERT_EQ(Table::FromBytes(bytes, table), Error::None);
    EXPECT_EQ(table->RecordCount(), 100u);
    EXPECT_EQ(table->Fields()[2].name, "Born");
}

TEST_P(ParadoxDamagedTable, GivesItsErrorCode)
{
    // A copy, because the damage must not reach the shared good table.
    Bytes bytes = goodTable();
    GetParam().damage(bytes);
    std::shared_ptr<const Table> table;
    EXPECT_EQ(Table::FromBytes(std::move(bytes), table), GetParam().expected);
    // A failed read must leave the caller without a table, not with one that is half built.
    EXPECT_FALSE(table);
}

// A case changes as little as it can, so that its own check is the one that answers. A Name size
// of 21 makes the sizes add up to 29 against a record size of 28. The word at offset 4 of a block
// is the size of its records without the first one, so 5 is no multiple of 28, and 36 * 28 would
// mean 37 records where 36 fit. Ending the chain at block 2 leaves at most 72 of the 100 records,
// which shows up as a wrong count.
INSTANTIATE_TEST_SUITE_P(Faults, ParadoxDamagedTable,
    testing::Values(
        // The field table against the record size and the header.
        DamageCase {
            "FieldSizesExceedRecordSize", [](Bytes &b) { b[kFieldTable + 3] = 21; }, Error::BadFieldTable },
        DamageCase {
            "FieldSizesShortOfRecordSize", [](Bytes &b) { setU16(b, 0, 29); }, Error::BadFieldTable },
        DamageCase { "ImplausibleSizeForType",
            [](Bytes &b) {
                // Shrinks Id from 4 bytes to 2, a size its type cannot have.
                b[kFieldTable + 1] = 2; // I2
                // The record size follows, 2 + 20 + 4 = 26, so that the sizes still add up and the
                // implausible size is the one fault left to find.
                setU16(b, 0, 26);
            },
            Error::BadFieldTable },
        DamageCase {
            "FieldTablePastHeader", [](Bytes &b) { setU16(b, 2, kFieldTable + 2); }, Error::BadFieldTable },
        DamageCase {
            "FieldNamesPastHeader", [](Bytes &b) { setU16(b, 2, kNamesEnd - 2); }, Error::BadFieldTable },
        DamageCase { "FieldNameWithoutTerminator",
            [](Bytes &b) { std::fill(b.begin() + kNamesEnd - 5, b.begin() + kHeader, 'x'); },
            Error::BadFieldTable },
        DamageCase { "FieldCountZero", [](Bytes &b) { setU16(b, 0x21, 0); }, Error::BadFieldTable },
        DamageCase { "FieldCount256", [](Bytes &b) { setU16(b, 0x21, 256); }, Error::BadFieldTable },
        DamageCase { "FieldCountHuge", [](Bytes &b) { setU16(b, 0x21, 0xFFFF); }, Error::BadFieldTable },
        DamageCase {
            "UnknownFieldType", [](Bytes &b) { b[kFieldTable + 2] = 0x07; }, Error::UnknownFieldType },
        DamageCase { "FieldTypeZero", [](Bytes &b) { b[kFieldTable] = 0x00; }, Error::UnknownFieldType },
        // The data block chain.
        DamageCase { "ChainLoopsBack", [](Bytes &b) { setU16(b, block(3), 1); }, Error::BadBlockChain },
        DamageCase { "ChainPointsAtItself", [](Bytes &b) { setU16(b, block(2), 2); }, Error::BadBlockChain },
        DamageCase { "ChainPastEndOfFile", [](Bytes &b) { setU16(b, block(2), 4); }, Error::BadBlockChain },
        DamageCase {
            "FirstBlockPastEndOfFile", [](Bytes &b) { setU16(b, 0x0E, 60000); }, Error::BadBlockChain },
        DamageCase {
            "BlockRecordsNotWhole", [](Bytes &b) { setU16(b, block(1) + 4, 5); }, Error::BadBlockChain },
        DamageCase { "BlockRecordsPastBlock", [](Bytes &b) { setU16(b, block(1) + 4, 36 * 28); },
            Error::BadBlockChain },
        DamageCase {
            "BlockRecordsNegative", [](Bytes &b) { setU16(b, block(2) + 4, 0x8000); }, Error::BadBlockChain },
        // The record count against the blocks.
        DamageCase { "CountBelowRecords", [](Bytes &b) { setU32(b, 0x06, 99); }, Error::RecordCountMismatch },
        DamageCase {
            "CountAboveRecords", [](Bytes &b) { setU32(b, 0x06, 101); }, Error::RecordCountMismatch },
        DamageCase { "ChainEndsEarly", [](Bytes &b) { setU16(b, block(2), 0); }, Error::RecordCountMismatch },
        DamageCase { "NoFirstBlock", [](Bytes &b) { setU16(b, 0x0E, 0); }, Error::RecordCountMismatch },
        // One row above the cap: refused before any block is read. At the cap, the blocks decide.
        DamageCase {
            "CountAboveTheCap", [](Bytes &b) { setU32(b, 0x06, Table::kMaxRecords + 1); }, Error::TooLarge },
        DamageCase { "CountAtTheCap", [](Bytes &b) { setU32(b, 0x06, Table::kMaxRecords); },
            Error::RecordCountMismatch },
        DamageCase { "CountNear2To31", [](Bytes &b) { setU32(b, 0x06, 0x7FFFFFFF); }, Error::TooLarge },
        DamageCase { "CountAt2To31", [](Bytes &b) { setU32(b, 0x06, 0x80000000); }, Error::TooLarge },
        DamageCase { "CountAllOnes", [](Bytes &b) { setU32(b, 0x06, 0xFFFFFFFF); }, Error::TooLarge },
        // Encryption.
        DamageCase { "PasswordChecksum", [](Bytes &b) { setU32(b, 0x5C, 0x0A25E09A); }, Error::Encrypted },
        DamageCase {
            "EncryptionWordNoScheme", [](Bytes &b) { setU32(b, 0x25, 0x12345678); }, Error::BadHeader },
        // Truncation.
        DamageCase { "CutInFixedHeader", [](Bytes &b) { b.resize(0x40); }, Error::TooShort },
        DamageCase { "CutInExtendedHeader", [](Bytes &b) { b.resize(0x70); }, Error::TooShort },
        DamageCase { "CutInFieldNames", [](Bytes &b) { b.resize(kNamesEnd - 3); }, Error::TooShort },
        DamageCase { "CutInSecondBlock", [](Bytes &b) { b.resize(block(2) + 500); }, Error::TooShort },
        DamageCase { "LastByteMissing", [](Bytes &b) { b.pop_back(); }, Error::TooShort },
        DamageCase { "HeaderSizePastEnd", [](Bytes &b) { setU16(b, 2, 0xFFFF); }, Error::TooShort },
        DamageCase { "MoreBlocksThanFile", [](Bytes &b) { setU16(b, 0x0C, 4); }, Error::TooShort },
        // Other header values out of range.
        DamageCase { "IndexFileType", [](Bytes &b) { b[4] = 1; }, Error::BadHeader },
        DamageCase { "BlockSizeZero", [](Bytes &b) { b[5] = 0; }, Error::BadHeader },
        DamageCase { "BlockSize33", [](Bytes &b) { b[5] = 33; }, Error::BadHeader },
        DamageCase { "VersionByteTooLow", [](Bytes &b) { b[0x39] = 2; }, Error::BadHeader },
        DamageCase { "VersionByteTooHigh", [](Bytes &b) { b[0x39] = 13; }, Error::BadHeader },
        DamageCase { "HeaderSizeBelowFieldTable", [](Bytes &b) { setU16(b, 2, 0x50); }, Error::BadHeader },
        DamageCase { "MoreKeysThanFields", [](Bytes &b) { setU16(b, 0x23, 4); }, Error::BadHeader },
        DamageCase { "RecordSizeZero", [](Bytes &b) { setU16(b, 0, 0); }, Error::BadHeader },
        DamageCase { "RecordLargerThanBlock", [](Bytes &b) { setU16(b, 0, 1020); }, Error::BadHeader }),
    [](const testing::TestParamInfo<DamageCase> &param) { return std::string(param.param.name); });
