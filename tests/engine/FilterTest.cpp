// Filters: the expression block of one field against one constant, as the program builds it,
// active until deactivated or dropped, applied to reading and to key search; and every
// malformed block refused.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Blank;
using pxwriter::Bytes;

namespace {

// The filter blocks refer to these by number, 1 for Id to 6 for Seq; 7 is used below as the first
// invalid number.
const std::vector<pxwriter::FieldSpec> kFields = { { "Id", 'I', 4 }, { "Name", 'A', 12 }, { "Kind", 'S', 2 },
    { "When", 'D', 4 }, { "Flag", 'L', 1 }, { "Seq", '+', 4 } };

// The table is keyed on Id and written in Id order, so expected results are ascending Id lists.
// Rows 3, 5 and 6 have blanks in different fields, which shows how each comparison treats a blank.
void WriteSample(const std::string &path)
{
    const int64_t day = DayNumber(1998, 5, 10);
    const std::vector<pxwriter::Row> rows = {
        { int64_t { 1 }, Bytes { "Anna" }, int64_t { 137 }, day, true, int64_t { 11 } },
        { int64_t { 2 }, Bytes { "ANNABEL" }, int64_t { 138 }, day + 1, false, int64_t { 12 } },
        { int64_t { 3 }, Bytes { "annette" }, int64_t { 137 }, Blank {}, Blank {}, int64_t { 13 } },
        { int64_t { 4 }, Bytes { "Bert" }, int64_t { 160 }, day, true, int64_t { 14 } },
        { int64_t { 5 }, Bytes { "an" }, Blank {}, day, true, int64_t { 15 } },
        { int64_t { 6 }, Blank {}, int64_t { 161 }, day - 1, false, int64_t { 16 } },
        { int64_t { 7 }, Bytes { "\xC4rger" }, int64_t { 137 }, day, true, int64_t { 17 } },
    };
    WriteTable(path, kFields, rows, Keyed(1));
}

// The value's four bytes as they lie in memory. The explicit length keeps zero bytes, which would
// otherwise end the string.
std::string Int32Bytes(int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// Adds a filter and activates it in one step; the caller drops it. Callers pass temporary blocks
// that are gone before the first read, so the engine must keep its own copy of what it needs.
hDBIFilter AddActive(hDBICur cur, const std::vector<uint8_t> &block)
{
    hDBIFilter filter = nullptr;
    EXPECT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_NONE);
    return filter;
}

// Rewinds first, so the result does not depend on where the previous read stopped, and leaves the
// cursor at the end.
std::vector<int32_t> Ids(hDBICur cur)
{
    EXPECT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    return ReadInts(cur, 1);
}

// Overwrites sizeof(T) bytes at any offset, aligned or not, and does not check the block's size. T
// is written out at the calls because it decides the width: Poke<uint16_t>(b, 18, 0) changes bytes
// 18 and 19.
template <typename T> void Poke(std::vector<uint8_t> &block, std::size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The text filter the program builds: compare node, case-insensitive, partial length of v.
std::vector<uint8_t> TextFilter(const std::string &v, bool caseInsensitive = true, uint16_t partial = 0xFFFF)
{
    // The literal carries a terminator, but the partial length does not count it: "ann" stores
    // four bytes and compares three characters. A partial length of 0 compares the whole field,
    // and 0xFFFF stands for the length of v.
    return FilterBlock(2, "Name", fldZSTRING, v + '\0', canEQ, true, caseInsensitive,
        partial == 0xFFFF ? static_cast<uint16_t>(v.size()) : partial);
}

} // namespace

TEST(EngineFilters, TextMatchesItsBeginningRegardlessOfCase)
{
    zztest::TempFolder folder;
    WriteSample(folder / "f.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("f.db");
    // "ann" finds Anna, ANNABEL and annette but not "an", which is shorter than the prefix. With
    // partial length 0, "anna" no longer finds ANNABEL. 0xE4 is the small form of 0xC4, so it
    // finds row 7 only if folding covers accented letters.
    const struct {
        const char *what;
        std::vector<uint8_t> block;
        std::vector<int32_t> ids;
    } cases[] = {
        { "prefix, any case", TextFilter("ann"), { 1, 2, 3 } },
        { "prefix in capitals", TextFilter("ANN"), { 1, 2, 3 } },
        { "whole field, any case", TextFilter("anna", true, 0), { 1 } },
        { "prefix, exact case", TextFilter("Ann", false), { 1 } },
        { "accented capital folds", TextFilter("\xE4r"), { 7 } },
        { "longer than every field", TextFilter("annabelle"), {} },
        { "empty text: the blank row", TextFilter("", true, 0), { 6 } },
    };
    // Each filter is dropped before the next is added, since active filters combine and would
    // narrow the later cases.
    for (const auto &c : cases) {
        hDBIFilter filter = AddActive(cur, c.block);
        EXPECT_EQ(Ids(cur), c.ids) << c.what;
        EXPECT_EQ(Dbi().DbiDropFilter(cur, filter), DBIERR_NONE);
    }
    EXPECT_EQ(Ids(cur).size(), 7u);
}

// Covers the non-text constants, each against a field of its own type. Blanks match neither an
// equality nor the less-than on the date, but they do count as not equal.
TEST(EngineFilters, NumbersDatesAndLogicals)
{
    zztest::TempFolder folder;
    WriteSample(folder / "f.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("f.db");
    // Month, day and year in that order. The engine's own encoding must equal the day number that
    // WriteSample stored, or the date cases find nothing.
    DBIDATE may10 = 0;
    ASSERT_EQ(Dbi().DbiDateEncode(5, 10, 1998, &may10), DBIERR_NONE);
    // A logical constant takes two bytes in the block, like the value DbiGetField delivers.
    const uint16_t yes = 1;
    const uint16_t no = 0;
    // Row 5 has a blank Kind and is still listed for "not equal". Row 3 has a blank date and flag
    // and appears neither in "date before" nor in "logical false". In the last case field number 0
    // makes the engine look the field up by its name.
    const struct {
        const char *what;
        std::vector<uint8_t> block;
        std::vector<int32_t> ids;
    } cases[] = {
        { "int32 equal", FilterBlock(1, "Id", fldINT32, Int32Bytes(4)), { 4 } },
        { "int32 absent", FilterBlock(1, "Id", fldINT32, Int32Bytes(99)), {} },
        { "int32 greater", FilterBlock(1, "Id", fldINT32, Int32Bytes(5), canGT), { 6, 7 } },
        { "int32 less or equal", FilterBlock(1, "Id", fldINT32, Int32Bytes(2), canLE), { 1, 2 } },
        // The program hands four bytes for a 16-bit field too.
        { "int16 from four bytes", FilterBlock(3, "Kind", fldINT16, Int32Bytes(137)), { 1, 3, 7 } },
        { "int16 not equal skips no blank", FilterBlock(3, "Kind", fldINT16, Int32Bytes(137), canNE),
            { 2, 4, 5, 6 } },
        { "autoincrement", FilterBlock(6, "Seq", fldAUTOINC, Int32Bytes(13)), { 3 } },
        { "date", FilterBlock(4, "When", fldDATE, Int32Bytes(may10)), { 1, 4, 5, 7 } },
        { "date before", FilterBlock(4, "When", fldDATE, Int32Bytes(may10), canLT), { 6 } },
        { "logical true",
            FilterBlock(5, "Flag", fldBOOL, std::string(reinterpret_cast<const char *>(&yes), 2)),
            { 1, 4, 5, 7 } },
        { "logical false",
            FilterBlock(5, "Flag", fldBOOL, std::string(reinterpret_cast<const char *>(&no), 2)), { 2, 6 } },
        { "field found by name", FilterBlock(0, "Id", fldINT32, Int32Bytes(3)), { 3 } },
    };
    for (const auto &c : cases) {
        hDBIFilter filter = AddActive(cur, c.block);
        EXPECT_EQ(Ids(cur), c.ids) << c.what;
        EXPECT_EQ(Dbi().DbiDropFilter(cur, filter), DBIERR_NONE);
    }
}

TEST(EngineFilters, ActiveUntilDeactivatedOrDroppedAndAppliedToKeySearch)
{
    zztest::TempFolder folder;
    WriteSample(folder / "f.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("f.db");
    hDBIFilter filter = nullptr;
    // Added by hand instead of with AddActive, to look at the cursor between adding and
    // activating.
    const auto kind137 = FilterBlock(3, "Kind", fldINT16, Int32Bytes(137));
    ASSERT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(kind137.data()), nullptr, &filter),
        DBIERR_NONE);
    EXPECT_EQ(Ids(cur).size(), 7u) << "an added filter waits for activation";
    ASSERT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_NONE);
    EXPECT_EQ(Ids(cur), (std::vector<int32_t> { 1, 3, 7 }));
    // A second filter narrows further: both must pass.
    hDBIFilter second = AddActive(cur, TextFilter("ann"));
    // Kind 137 gives 1, 3, 7 and the prefix gives 1, 2, 3; the rows common to both are 1 and 3.
    EXPECT_EQ(Ids(cur), (std::vector<int32_t> { 1, 3 }));

    // Key search sees only rows that pass.
    std::vector<uint8_t> key(Props(cur).iRecBufSize);
    const int32_t two = 2, three = 3;
    ASSERT_EQ(Dbi().DbiInitRecord(cur, key.data()), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(cur, 1, key.data(), &two), DBIERR_NONE);
    // Id 2 exists, but its Kind is 138, so the search must report it as not found.
    EXPECT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_RECNOTFOUND);
    ASSERT_EQ(Dbi().DbiPutField(cur, 1, key.data(), &three), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_NONE);
    // The search leaves the cursor before the row it found, so reading delivers 3 first. Row 7
    // follows in key order but fails the text filter.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 3 }));

    // Deactivating by handle affects this filter alone; the Kind filter stays in force.
    ASSERT_EQ(Dbi().DbiDeactivateFilter(cur, second), DBIERR_NONE);
    EXPECT_EQ(Ids(cur), (std::vector<int32_t> { 1, 3, 7 }));
    ASSERT_EQ(Dbi().DbiDeactivateFilter(cur, nullptr), DBIERR_NONE);
    EXPECT_EQ(Ids(cur).size(), 7u) << "no handle: every filter";
    // Deactivated filters remain attached to the cursor, so a null handle can switch both on
    // again. After dropping them that is no longer possible.
    ASSERT_EQ(Dbi().DbiActivateFilter(cur, nullptr), DBIERR_NONE);
    EXPECT_EQ(Ids(cur), (std::vector<int32_t> { 1, 3 }));
    ASSERT_EQ(Dbi().DbiDropFilter(cur, nullptr), DBIERR_NONE);
    EXPECT_EQ(Ids(cur).size(), 7u);
    // Handles of dropped filters must be recognised as stale, even those dropped through the null
    // handle.
    EXPECT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_INVALIDHNDL) << "dropped";
    EXPECT_EQ(Dbi().DbiDropFilter(cur, second), DBIERR_INVALIDHNDL);
}

// Starts from one valid block and changes one thing at a time. Damaged structure must give
// DBIERR_INVALIDFILTER; a readable block that asks for more than the engine's simple comparisons
// gives DBIERR_UNSUPPORTED.
TEST(EngineFilters, MalformedBlocksAreRefused)
{
    zztest::TempFolder folder;
    WriteSample(folder / "f.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("f.db");
    // Binary block layout: header 0..9, root 10..21, field node 22..33, constant node 34..47,
    // literals from 48: "Id\0" then the value.
    const std::vector<uint8_t> good = FilterBlock(1, "Id", fldINT32, Int32Bytes(4));
    // 48 bytes of header and nodes, 3 for the name and 4 for the value. The mutations use fixed
    // offsets, so a change in the block builder has to stop the test here.
    ASSERT_EQ(good.size(), 55u);
    using Mutation = std::function<void(std::vector<uint8_t> &)>;
    // Operands are offsets from the start of the nodes at 10: 12 leads to the field node at 22 and
    // 24 to the constant at 34. Literal offsets count from 48, so moving the constant to 4 makes
    // it end at 48 + 4 + 4 = 56, one byte past the block.
    const struct {
        const char *what;
        Mutation change;
        DBIResult result;
    } cases[] = {
        { "version 2", [](auto &b) { Poke<uint16_t>(b, 0, 2); }, DBIERR_INVALIDFILTER },
        { "total below the header", [](auto &b) { Poke<uint16_t>(b, 2, 9); }, DBIERR_INVALIDFILTER },
        { "no nodes", [](auto &b) { Poke<uint16_t>(b, 4, 0); }, DBIERR_INVALIDFILTER },
        { "nodes inside the header", [](auto &b) { Poke<uint16_t>(b, 6, 4); }, DBIERR_INVALIDFILTER },
        { "nodes after the literals", [](auto &b) { Poke<uint16_t>(b, 6, 50); }, DBIERR_INVALIDFILTER },
        { "literals past the end", [](auto &b) { Poke<uint16_t>(b, 8, 56); }, DBIERR_INVALIDFILTER },
        { "node area too small for the root", [](auto &b) { Poke<uint16_t>(b, 8, 16); },
            DBIERR_INVALIDFILTER },
        { "unknown root class", [](auto &b) { Poke<uint32_t>(b, 10, 99); }, DBIERR_INVALIDFILTER },
        { "operand is the root itself", [](auto &b) { Poke<uint16_t>(b, 18, 0); }, DBIERR_INVALIDFILTER },
        { "operand past the nodes", [](auto &b) { Poke<uint16_t>(b, 18, 30); }, DBIERR_INVALIDFILTER },
        { "operand far away", [](auto &b) { Poke<uint16_t>(b, 20, 0xFFF0); }, DBIERR_INVALIDFILTER },
        { "both operands one node", [](auto &b) { Poke<uint16_t>(b, 20, 12); }, DBIERR_INVALIDFILTER },
        { "field node of another class", [](auto &b) { Poke<uint32_t>(b, 22, nodeCONST); },
            DBIERR_INVALIDFILTER },
        { "field number past the last", [](auto &b) { Poke<uint16_t>(b, 30, 7); }, DBIERR_INVALIDFILTER },
        { "unknown field name",
            [](auto &b) {
                // Number 0 makes the name decide, and the changed first letter turns it into "Xd",
                // which the table does not have.
                Poke<uint16_t>(b, 30, 0);
                b[48] = 'X';
            },
            DBIERR_INVALIDFILTER },
        { "name offset past the literals", [](auto &b) { Poke<uint16_t>(b, 32, 7); }, DBIERR_INVALIDFILTER },
        { "name without terminator",
            [](auto &b) {
                // A total of 50 leaves only the two letters of the name as literals. The
                // constant's offset and size become 0 so that it does not reach past the shortened
                // end itself.
                Poke<uint16_t>(b, 2, 50);
                Poke<uint16_t>(b, 46, 0);
                Poke<uint16_t>(b, 44, 0);
            },
            DBIERR_INVALIDFILTER },
        { "constant node of another class", [](auto &b) { Poke<uint32_t>(b, 34, nodeFIELD); },
            DBIERR_INVALIDFILTER },
        { "constant past the literals", [](auto &b) { Poke<uint16_t>(b, 46, 4); }, DBIERR_INVALIDFILTER },
        { "constant size past the end", [](auto &b) { Poke<uint16_t>(b, 44, 0xFFFF); },
            DBIERR_INVALIDFILTER },
        { "int32 of two bytes", [](auto &b) { Poke<uint16_t>(b, 44, 2); }, DBIERR_INVALIDFILTER },
        { "operator outside the comparisons", [](auto &b) { Poke<uint32_t>(b, 14, canISBLANK); },
            DBIERR_UNSUPPORTED },
        { "unary root", [](auto &b) { Poke<uint32_t>(b, 10, nodeUNARY); }, DBIERR_UNSUPPORTED },
        { "floating constant", [](auto &b) { Poke<uint16_t>(b, 42, fldFLOAT); }, DBIERR_UNSUPPORTED },
        { "text constant on a number", [](auto &b) { Poke<uint16_t>(b, 42, fldZSTRING); },
            DBIERR_UNSUPPORTED },
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, so mutations do not add up.
        std::vector<uint8_t> block = good;
        c.change(block);
        block.resize(block.size() + 64, 0); // room, so that a wrong read stays in the buffer
        // An arbitrary non-null value: it must come back unchanged, which shows that a refused
        // call does not write the handle.
        hDBIFilter filter = reinterpret_cast<hDBIFilter>(uintptr_t { 77 });
        EXPECT_EQ(Dbi().DbiAddFilter(
                      cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
            c.result)
            << c.what;
        EXPECT_EQ(filter, reinterpret_cast<hDBIFilter>(uintptr_t { 77 })) << c.what << ": no handle given";
    }
    hDBIFilter filter = nullptr;
    // Only the address matters. A caller-supplied callback is refused even with a valid block.
    int callback = 0;
    EXPECT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(good.data()), &callback, &filter),
        DBIERR_UNSUPPORTED);
    EXPECT_EQ(Dbi().DbiAddFilter(cur, 0, 1, 0, nullptr, nullptr, &filter), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Ids(cur).size(), 7u) << "nothing refused is in force";
}

// An equality on an integer field is looked up rather than scanned: the rows must still come in
// the cursor's current order, from its current position on, with every other filter applied.
TEST(EngineFilters, IntegerEqualityFollowsTheCurrentOrder)
{
    zztest::TempFolder folder;
    const std::vector<pxwriter::FieldSpec> fields
        = { { "Id", 'I', 4 }, { "Name", 'A', 12 }, { "Link", 'I', 4 } };
    std::vector<pxwriter::Row> rows;
    // Link runs through 0 to 6, with a blank at each fiftieth Id. The leading letter of Name falls
    // as the Id rises, y1, x2 and so on to a25, then z26, so name order differs clearly from Id
    // order.
    for (int i = 1; i <= 300; ++i) {
        const pxwriter::Value link
            = i % 50 == 0 ? pxwriter::Value { Blank {} } : pxwriter::Value { int64_t { i % 7 } };
        rows.push_back({ int64_t { i },
            Bytes { std::string(1, static_cast<char>('z' - i % 26)) + std::to_string(i) }, link });
    }
    WriteTable(folder / "links.db", fields, rows, Keyed(1));
    Session s(folder.Path());
    hDBICur cur = s.Open("links.db");

    // What a plain scan in the current order gives.
    const auto expected = [&](int32_t link) {
        std::vector<int32_t> ids;
        // Two full passes in the same order, Ids and then links, paired by position. This holds
        // only while no filter is active, so the lists are taken before the first one is added.
        const std::vector<int32_t> all = Ids(cur);
        EXPECT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
        const std::vector<int32_t> links = ReadInts(cur, 3);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // A blank integer is delivered as 0 and could pass for a real link 0, so the blank
            // rows are excluded by Id.
            if (links[i] == link && all[i] % 50 != 0)
                ids.push_back(all[i]);
        }
        return ids;
    };
    const std::vector<int32_t> inPrimaryOrder = expected(3);
    IDXDesc byName = IndexOn("Name", { 2 }, true);
    ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &byName, nullptr), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, "Name", nullptr, 0, 0), DBIERR_NONE);
    const std::vector<int32_t> inNameOrder = expected(3);
    // If both orders were equal, the checks below could not tell which one the filter follows.
    ASSERT_NE(inNameOrder, inPrimaryOrder);

    hDBIFilter filter = AddActive(cur, FilterBlock(3, "Link", fldINT32, Int32Bytes(3)));
    EXPECT_EQ(Ids(cur), inNameOrder);
    // From the middle of a walk on, and again after the order changes back.
    ASSERT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    std::vector<uint8_t> record(Props(cur).iRecBufSize);
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_NONE);
    // One row was already read, so the filtered walk has to go on with the second match and not
    // start over.
    EXPECT_EQ(ReadInts(cur, 1), std::vector<int32_t>(inNameOrder.begin() + 1, inNameOrder.end()));
    // The filter stays active across the switch and must take up the new order.
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, "", nullptr, 0, 0), DBIERR_NONE);
    EXPECT_EQ(Ids(cur), inPrimaryOrder);
    // Another filter still applies; the value of a blank field matches nothing.
    hDBIFilter high = AddActive(cur, FilterBlock(1, "Id", fldINT32, Int32Bytes(150), canGT));
    // The expected intersection is worked out from the link matches in primary order, the order
    // the cursor is in now.
    std::vector<int32_t> above;
    for (int32_t id : inPrimaryOrder) {
        if (id > 150)
            above.push_back(id);
    }
    EXPECT_EQ(Ids(cur), above);
    EXPECT_EQ(Dbi().DbiDropFilter(cur, high), DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiDropFilter(cur, filter), DBIERR_NONE);
    hDBIFilter zero = AddActive(cur, FilterBlock(3, "Link", fldINT32, Int32Bytes(0)));
    // The blank links belong to Ids 50, 100, 150, 200, 250 and 300, none of them divisible by 7,
    // so treating a blank as 0 would show up here.
    for (int32_t id : Ids(cur))
        EXPECT_TRUE(id % 7 == 0 && id % 50 != 0) << id;
    EXPECT_EQ(Dbi().DbiDropFilter(cur, zero), DBIERR_NONE);
}
