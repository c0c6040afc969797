// Field descriptors, DbiGetField for every Paradox type (values, zeros and blanks), keys built
// with DbiPutField, and text converted from the table's code page to Windows-1252.

#include <gtest/gtest.h>

#include <cstring>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Blank;
using pxwriter::Bytes;

namespace {

// Position in this list matters: the tests address these as fields 1 to 17, and the expected
// descriptors and the table rows below are written in the same order. A new entry needs a matching
// one in each of them, and 18 would stop being the first field number out of range.
const std::vector<pxwriter::FieldSpec> kEveryType = {
    { "Text", 'A', 20 },
    { "Date", 'D', 4 },
    { "Short", 'S', 2 },
    { "Long", 'I', 4 },
    { "Auto", '+', 4 },
    { "Number", 'N', 8 },
    { "Money", '$', 8 },
    { "Stamp", '@', 8 },
    { "Time", 'T', 4 },
    { "Flag", 'L', 1 },
    { "Bcd", '#', 2 },
    { "Raw", 'Y', 6 },
    { "Memo", 'M', 15 },
    { "Blob", 'B', 12 },
    { "FmtMemo", 'F', 12 },
    { "Ole", 'O', 12 },
    { "Picture", 'G', 12 },
};

// Copies the bytes out instead of casting the pointer, because a byte buffer promises neither the
// alignment nor the type of T. The vector must hold at least sizeof(T) bytes; nothing here checks
// that.
template <typename T> T As(const std::vector<uint8_t> &bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Couples a cursor with its descriptors and one record buffer. Next() overwrites the buffer and
// Field() decodes whatever it holds at that moment, so a test can also fill the record itself and
// read it back without a row in the table.
struct Reader {
    hDBICur cur;
    std::vector<FLDDesc> descs;
    std::vector<uint8_t> record;

    explicit Reader(hDBICur c)
        : cur(c)
        , descs(FieldDescs(c))
        , record(Props(c).iRecBufSize)
    {
    }
    // Any result other than DBIERR_NONE counts as the end, so a read error and the end of the
    // table look the same here. Tests therefore also check how many rows came.
    bool Next() { return Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE; }
    // The delivered bytes of field n, with room to spare that must stay untouched.
    std::vector<uint8_t> Field(uint16_t n, bool *blankOut = nullptr)
    {
        // Field numbers start at 1, descriptors at 0. The buffer gets eight bytes more than the
        // field needs, filled with 0xEE: for the text field with length 21 it has 29 bytes, and
        // bytes 21 to 28 must still be 0xEE after the call.
        std::vector<uint8_t> out(descs[n - 1u].iLen + 8u, 0xEE);
        // 7 is neither true nor false, so a call that forgets to set the flag fails the check
        // below.
        DBIBool blank = 7;
        EXPECT_EQ(Dbi().DbiGetField(cur, n, record.data(), out.data(), &blank), DBIERR_NONE);
        EXPECT_TRUE(blank == 0 || blank == 1);
        for (std::size_t i = descs[n - 1u].iLen; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xEE) << "field " << n << " wrote past its length";
        // The guard bytes are cut off so that callers can compare the whole vector with the
        // expected value.
        out.resize(descs[n - 1u].iLen);
        if (blankOut)
            *blankOut = blank;
        return out;
    }
};

} // namespace

// The table has no rows, since descriptors depend on the field list alone. Each descriptor is
// compared with the entry at the same position in kEveryType and in the expected list.
TEST(EngineFields, DescriptorsMapEveryParadoxType)
{
    zztest::TempFolder folder;
    WriteTable(folder / "types.db", kEveryType, {});
    Session s(folder.Path());
    hDBICur cur = s.Open("types.db");
    const std::vector<FLDDesc> d = FieldDescs(cur);
    ASSERT_EQ(d.size(), kEveryType.size());
    // len is the number of bytes DbiGetField delivers, not the size stored in the record. The two
    // differ for text (20 stored, 21 delivered with the terminator) and for logicals (1 stored, 2
    // delivered); BCD is 17 although its field spec says 2.
    struct Expect {
        uint16_t type, sub, len;
    };
    const Expect expected[] = {
        { fldZSTRING, fldstNONE, 21 },
        { fldDATE, fldstNONE, 4 },
        { fldINT16, fldstNONE, 2 },
        { fldINT32, fldstNONE, 4 },
        { fldAUTOINC, fldstNONE, 4 },
        { fldFLOAT, fldstNONE, 8 },
        { fldFLOAT, fldstMONEY, 8 },
        { fldTIMESTAMP, fldstNONE, 8 },
        { fldTIME, fldstNONE, 4 },
        { fldBOOL, fldstNONE, 2 },
        { fldBCD, fldstNONE, 17 },
        { fldBYTES, fldstNONE, 6 },
        { fldBLOB, fldstMEMO, 15 },
        { fldBLOB, fldstBINARY, 12 },
        { fldBLOB, fldstFMTMEMO, 12 },
        { fldBLOB, fldstOLEOBJ, 12 },
        { fldBLOB, fldstGRAPHIC, 12 },
    };
    // Running sum of the stored sizes, which must equal each field's iOffset in turn.
    uint16_t offset = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(kEveryType[i].name);
        // The unary plus makes a promoted copy, so EXPECT_EQ binds its reference to a temporary
        // and not to the member of the descriptor.
        EXPECT_EQ(+d[i].iFldNum, i + 1);
        EXPECT_EQ(d[i].szName, kEveryType[i].name);
        EXPECT_EQ(d[i].cNativeType, kEveryType[i].type);
        EXPECT_EQ(+d[i].iFldType, expected[i].type);
        EXPECT_EQ(+d[i].iSubType, expected[i].sub);
        EXPECT_EQ(+d[i].iLen, expected[i].len);
        // Just the text field reports units, its 20 characters; BCD, bytes and blobs report 0 too.
        EXPECT_EQ(+d[i].iUnits1, i == 0 ? 20 : 0);
        EXPECT_EQ(+d[i].iOffset, offset);
        // Adds what the field takes in the record, with 17 for BCD whatever its spec says. Text
        // ends at 20, so the date starts there; after the last picture field the sum is 149, which
        // must be the record buffer size.
        offset = static_cast<uint16_t>(offset + (kEveryType[i].type == '#' ? 17 : kEveryType[i].size));
    }
    EXPECT_EQ(+Props(cur).iRecBufSize, offset);
    EXPECT_EQ(+Props(cur).iIndexes, 0) << "an unkeyed table has no index";
}

// Three rows are read in sequence: ordinary values, zeros, and blanks. The second and third
// deliver the same zero bytes for the numeric fields, so only the blank flag tells them apart.
TEST(EngineFields, EveryTypeDeliversValuesZerosAndBlanks)
{
    zztest::TempFolder folder;
    // Nine characters and six control bytes make 15, exactly the memo field's size, so the whole
    // field can be compared without padding.
    const std::string memo = "Memo text\x01\x02\x03\x04\x05\x06";
    std::vector<pxwriter::Row> rows = {
        { Bytes { "Hello" }, int64_t { DayNumber(1998, 12, 25) }, int64_t { -1234 }, int64_t { -123456789 },
            int64_t { 42 }, -2.5, 1234.56, 63000000000000.0, int64_t { 3600000 }, true, Bytes { "-12.50" },
            Bytes { std::string("\x01\x00\x02", 3) }, Bytes { memo }, Bytes { "b" }, Bytes { "f" },
            Bytes { "o" }, Bytes { "g" } },
        // Zero is a value, not a blank; so is false and a date in year 0.
        { Bytes { "x" }, int64_t { DayNumber(2000, 1, 1) - 730485 }, int64_t { 0 }, int64_t { 0 },
            int64_t { 0 }, 0.0, 0.0, 0.0, int64_t { 0 }, false, Bytes { "0" }, Bytes { "\xff" },
            Bytes { "m" }, Bytes { "b" }, Bytes { "f" }, Bytes { "o" }, Bytes { "g" } },
        pxwriter::Row(kEveryType.size(), Blank {}),
    };
    WriteTable(folder / "types.db", kEveryType, rows);
    Session s(folder.Path());
    Reader r(s.Open("types.db"));

    ASSERT_TRUE(r.Next());
    bool blank = true;
    // The vector returned by Field() lives until the end of this statement, long enough for the
    // string to copy the text up to its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.Field(1, &blank).data())), "Hello");
    EXPECT_FALSE(blank);
    // "Hello" already ends at index 5. Index 20 is the last delivered byte and was 0xEE before the
    // call, so a 0 here shows that the rest of the field was written too.
    EXPECT_EQ(r.Field(1)[20], 0) << "terminated within units + 1";
    EXPECT_EQ(As<int32_t>(r.Field(2)), DayNumber(1998, 12, 25));
    EXPECT_EQ(As<int16_t>(r.Field(3)), -1234);
    EXPECT_EQ(As<int32_t>(r.Field(4)), -123456789);
    EXPECT_EQ(As<int32_t>(r.Field(5)), 42);
    EXPECT_EQ(As<double>(r.Field(6)), -2.5);
    EXPECT_EQ(As<double>(r.Field(7)), 1234.56);
    EXPECT_EQ(As<double>(r.Field(8)), 63000000000000.0);
    EXPECT_EQ(As<int32_t>(r.Field(9)), 3600000);
    EXPECT_EQ(As<uint16_t>(r.Field(10)), 1);
    // BCD, bytes and blobs arrive as the record holds them.
    for (uint16_t raw = 11; raw <= 14; ++raw) {
        const FLDDesc &d = r.descs[raw - 1u];
        // This slice is valid because fields 11 to 14 are delivered at their stored width. BCD,
        // for example, is bytes 63 to 79 of the record. It would not work for text or logicals,
        // which grow when delivered.
        const std::vector<uint8_t> inRecord(
            r.record.begin() + d.iOffset, r.record.begin() + d.iOffset + d.iLen);
        EXPECT_EQ(r.Field(raw, &blank), inRecord) << d.szName;
        EXPECT_FALSE(blank);
    }
    // A blob field has no terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.Field(13).data()), memo.size()), memo);

    ASSERT_TRUE(r.Next());
    for (uint16_t f = 1; f <= kEveryType.size(); ++f) {
        r.Field(f, &blank);
        EXPECT_FALSE(blank) << kEveryType[f - 1u].name << " holding zero or false";
    }
    // With 1 January of year 1 as day 1, 1 January 2000 is day 730120, so the value is 730120 -
    // 730485 = -365. A negative day number has to survive the round trip and not pass for a blank.
    EXPECT_EQ(As<int32_t>(r.Field(2)), DayNumber(2000, 1, 1) - 730485);
    EXPECT_EQ(As<int16_t>(r.Field(3)), 0);
    EXPECT_EQ(As<int32_t>(r.Field(4)), 0);
    EXPECT_EQ(As<double>(r.Field(6)), 0.0);
    EXPECT_EQ(As<uint16_t>(r.Field(10)), 0);

    ASSERT_TRUE(r.Next());
    for (uint16_t f = 1; f <= kEveryType.size(); ++f) {
        // The buffer was full of 0xEE, so zeros over the full length mean the engine clears the
        // destination for a blank instead of leaving it alone.
        const std::vector<uint8_t> value = r.Field(f, &blank);
        EXPECT_TRUE(blank) << kEveryType[f - 1u].name;
        EXPECT_EQ(value, std::vector<uint8_t>(value.size(), 0))
            << kEveryType[f - 1u].name << " blank gives zeros";
    }
    EXPECT_FALSE(r.Next());

    // Bad arguments.
    uint8_t dest[32];
    // 0 and 18 are the numbers just outside the 17 fields.
    EXPECT_EQ(Dbi().DbiGetField(r.cur, 0, r.record.data(), dest, nullptr), DBIERR_INVALIDFIELD);
    EXPECT_EQ(Dbi().DbiGetField(r.cur, 18, r.record.data(), dest, nullptr), DBIERR_INVALIDFIELD);
    EXPECT_EQ(Dbi().DbiGetField(r.cur, 1, nullptr, dest, nullptr), DBIERR_INVALIDPARAM);
    DBIBool onlyBlank = 0;
    // A null destination is allowed and asks for the blank flag alone. The record still holds the
    // blank third row after the failed read, hence the 1 expected below.
    EXPECT_EQ(Dbi().DbiGetField(r.cur, 1, r.record.data(), nullptr, &onlyBlank), DBIERR_NONE);
    EXPECT_EQ(onlyBlank, 1);
}

// Builds a record purely in memory, as is done for a search key: initialise, put some fields, and
// read them back through DbiGetField. The table stays empty throughout.
TEST(EngineFields, PutFieldWritesWhatGetFieldReadsBack)
{
    zztest::TempFolder folder;
    WriteTable(folder / "types.db", kEveryType, {});
    Session s(folder.Path());
    Reader r(s.Open("types.db"));
    // Junk in the buffer first, so that the zeros expected below can only come from DbiInitRecord.
    std::fill(r.record.begin(), r.record.end(), 0x55);
    ASSERT_EQ(Dbi().DbiInitRecord(r.cur, r.record.data()), DBIERR_NONE);
    EXPECT_EQ(r.record, std::vector<uint8_t>(r.record.size(), 0)) << "an initialised record is all blank";

    // DbiPutField takes an untyped pointer, so each variable must have the exact width of its
    // field's delivered form; a logical is two bytes here although the record stores one.
    const int16_t s16 = -7;
    const int32_t s32 = -70000;
    const double real = -1.25;
    const uint16_t yes = 1;
    const int32_t date = static_cast<int32_t>(DayNumber(1, 1, 1));
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 1, r.record.data(), "Key text longer than the field"), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 2, r.record.data(), &date), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 3, r.record.data(), &s16), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 4, r.record.data(), &s32), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 6, r.record.data(), &real), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 10, r.record.data(), &yes), DBIERR_NONE);
    // Text that is too long is cut to the field's 20 characters and the call still succeeds.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.Field(1).data())), "Key text longer than");
    EXPECT_EQ(As<int32_t>(r.Field(2)), 1);
    EXPECT_EQ(As<int16_t>(r.Field(3)), -7);
    EXPECT_EQ(As<int32_t>(r.Field(4)), -70000);
    EXPECT_EQ(As<double>(r.Field(6)), -1.25);
    EXPECT_EQ(As<uint16_t>(r.Field(10)), 1);
    bool blank = false;
    r.Field(5, &blank);
    EXPECT_TRUE(blank) << "fields not put stay blank";
    // Field 4 held -70000 until now, so the blank seen below is the effect of this null value and
    // not a leftover of the initialisation.
    ASSERT_EQ(Dbi().DbiPutField(r.cur, 4, r.record.data(), nullptr), DBIERR_NONE);
    r.Field(4, &blank);
    EXPECT_TRUE(blank) << "no value blanks the field";
    EXPECT_EQ(Dbi().DbiPutField(r.cur, 18, r.record.data(), &s32), DBIERR_INVALIDFIELD);
    EXPECT_EQ(Dbi().DbiPutField(r.cur, 4, nullptr, &s32), DBIERR_INVALIDPARAM);
}

// Each case writes one text in the table's code page and expects its Windows-1252 form. A
// character that Windows-1252 lacks becomes '?' and sets the loss flag; the length does not
// change, which is what makes converting in place possible.
TEST(EngineFields, TextIsConvertedToWindows1252InPlace)
{
    struct Case {
        uint16_t codePage; // as the table states it
        std::string native;
        std::string ansi;
        bool loss;
        uint16_t reported; // CURProps.iCodePage
    };
    // Literals are split after an escape where the next letter is a hex digit: "\x81ber" would
    // take the b and e into the escape. No split is needed before letters such as r or k.
    const Case cases[] = {
        { 437,
            "\x81"
            "ber \x84rger",
            "\xFC"
            "ber \xE4rger",
            false, 437 },
        { 437, "a\xC4\xC4z", "a??z", true, 437 }, // box drawing
        { 0,
            "\x81"
            "ber",
            "\xFC"
            "ber",
            false, 437 }, // no code page: 437
        { 850,
            "\x9D"
            "rsted \xB7",
            "\xD8rsted \xC0", false, 850 }, // Ø, À
        { 850, "\xD5", "?", true, 850 }, // dotless i
        { 852,
            "\x8E"
            "rger \xA5",
            "\xC4rger ?", true, 852 }, // Ä, ą
        { 866, "\x80\xE0", "??", true, 866 }, // Cyrillic
        { 1250,
            "\x8A"
            "koda \xB9",
            "\x8Akoda ?", true, 1250 }, // Š, ą
        { 1251, "\xC0\xE1", "??", true, 1251 },
        { 1252, "Caf\xE9 \x80 \x81", "Caf\xE9 \x80 \x81", false, 1252 }, // identity, unassigned bytes kept
    };
    // The engine is shut down inside the loop body, so each case needs its own session.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage);
        zztest::TempFolder folder;
        pxwriter::TableOptions options;
        options.codePage = c.codePage;
        WriteTable(folder / "t.db", { { "Name", 'A', 30 } }, { { Bytes { c.native } } }, options);
        Session s(folder.Path());
        hDBICur cur = s.Open("t.db");
        EXPECT_EQ(+Props(cur).iCodePage, c.reported);
        // The program's text-field sequence: DbiGetField, DbiGetLdObj, DbiNativeToAnsi in place.
        uint8_t record[30];
        ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr), DBIERR_NONE);
        // One byte more than the 30-character field, for the terminator.
        char text[31];
        ASSERT_EQ(Dbi().DbiGetField(cur, 1, record, text, nullptr), DBIERR_NONE);
        pDBILdObj ld = nullptr;
        ASSERT_EQ(Dbi().DbiGetLdObj(cur, &ld), DBIERR_NONE);
        // A starting value other than 0 makes the cases without loss fail if the engine never
        // writes the flag.
        DBIBool loss = 9;
        // Source and destination are the same buffer. The length leaves out the terminator, which
        // stays where it is and still ends the converted text.
        ASSERT_EQ(Dbi().DbiNativeToAnsi(ld, text, text, static_cast<uint32_t>(std::strlen(text)), &loss),
            DBIERR_NONE);
        EXPECT_EQ(std::string(text), c.ansi);
        EXPECT_EQ(loss != 0, c.loss);
        // Still usable once the engine has shut down: the driver is a code page, not a table.
        ASSERT_EQ(Dbi().DbiExit(), DBIERR_NONE);
        // This time source and destination are separate and no loss flag is asked for. The copy
        // only provides a buffer of the right size; its content is overwritten.
        std::string copy = c.native;
        EXPECT_EQ(Dbi().DbiNativeToAnsi(
                      ld, copy.data(), c.native.data(), static_cast<uint32_t>(copy.size()), nullptr),
            DBIERR_NONE);
        EXPECT_EQ(copy, c.ansi);
        EXPECT_EQ(Dbi().DbiNativeToAnsi(ld, nullptr, c.native.data(), 1, nullptr), DBIERR_INVALIDPARAM);
    }
}

// DbiGetFields must agree with DbiGetField on value, blank flag and length for each field. The one
// intended difference is text, which DbiGetFields delivers already converted to Windows-1252.
TEST(EngineFields, AllFieldsAtOnceAreWhatTheFieldByFieldReadGives)
{
    zztest::TempFolder folder;
    pxwriter::TableOptions options;
    options.codePage = 437;
    const std::vector<pxwriter::Row> rows = {
        { Bytes { "\x81"
                  "ber \xC4" },
            int64_t { DayNumber(1998, 12, 25) }, int64_t { -1234 }, int64_t { -123456789 }, int64_t { 42 },
            -2.5, 1234.56, 63000000000000.0, int64_t { 3600000 }, true, Bytes { "-12.50" },
            Bytes { std::string("\x01\x00\x02", 3) }, Bytes { "memo" }, Bytes { "b" }, Bytes { "f" },
            Bytes { "o" }, Bytes { "g" } },
        pxwriter::Row(kEveryType.size(), Blank {}),
    };
    WriteTable(folder / "types.db", kEveryType, rows, options);
    Session s(folder.Path());
    Reader r(s.Open("types.db"));
    ASSERT_EQ(+Props(r.cur).iCodePage, 437);
    pDBILdObj ld = nullptr;
    ASSERT_EQ(Dbi().DbiGetLdObj(r.cur, &ld), DBIERR_NONE);
    const auto count = static_cast<uint16_t>(kEveryType.size());
    int row = 0;
    while (r.Next()) {
        std::vector<std::vector<uint8_t>> out;
        std::vector<FLDValue> values(count);
        for (uint16_t f = 0; f < count; ++f) {
            out.emplace_back(r.descs[f].iLen + 8u, 0xEE);
            // The pointer stays valid while out keeps growing: reallocation moves the inner
            // vectors, and a moved vector keeps its heap block.
            values[f] = { out[f].data(), 7 };
        }
        ASSERT_EQ(Dbi().DbiGetFields(r.cur, r.record.data(), count, values.data()), DBIERR_NONE);
        for (uint16_t f = 1; f <= count; ++f) {
            SCOPED_TRACE(kEveryType[f - 1u].name);
            bool blank = false;
            std::vector<uint8_t> expected = r.Field(f, &blank);
            // DbiGetField leaves text in the table's code page, so the expected value is converted
            // before the comparison.
            if (r.descs[f - 1u].iFldType == fldZSTRING) {
                char *text = reinterpret_cast<char *>(expected.data());
                ASSERT_EQ(
                    Dbi().DbiNativeToAnsi(ld, text, text, static_cast<uint32_t>(std::strlen(text)), nullptr),
                    DBIERR_NONE);
            }
            EXPECT_EQ(values[f - 1u].bBlank, blank ? 1 : 0);
            EXPECT_EQ(
                std::vector<uint8_t>(out[f - 1u].begin(), out[f - 1u].begin() + expected.size()), expected);
            EXPECT_EQ(std::vector<uint8_t>(out[f - 1u].begin() + expected.size(), out[f - 1u].end()),
                std::vector<uint8_t>(8, 0xEE))
                << "written past its length";
        }
        // Rows are counted here, and only the first has its text compared with a fixed value: 0x81
        // becomes 0xFC and the box-drawing 0xC4 becomes '?'. That check does not depend on
        // DbiNativeToAnsi.
        if (row++ == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(out[0].data())),
                "\xFC"
                "ber ?")
                << "text in Windows-1252";
        }
    }
    // Without this count, a loop that never ran would pass.
    EXPECT_EQ(row, 2);

    // A destination left out is skipped, its blank flag still set; too many fields write nothing.
    ASSERT_EQ(Dbi().DbiSetToBegin(r.cur), DBIERR_NONE);
    ASSERT_TRUE(r.Next());
    // 18 entries, one more than the table has fields, so the oversized request below still stays
    // inside the array.
    std::vector<FLDValue> values(count + 1u, FLDValue { nullptr, 7 });
    ASSERT_EQ(Dbi().DbiGetFields(r.cur, r.record.data(), 2, values.data()), DBIERR_NONE);
    EXPECT_EQ(values[0].bBlank, 0);
    EXPECT_EQ(values[2].bBlank, 7) << "fields after the count are not touched";
    EXPECT_EQ(Dbi().DbiGetFields(r.cur, r.record.data(), count + 1u, values.data()), DBIERR_INVALIDFIELD);
    EXPECT_EQ(values[2].bBlank, 7);
    EXPECT_EQ(Dbi().DbiGetFields(r.cur, nullptr, count, values.data()), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiGetFields(nullptr, r.record.data(), count, values.data()), DBIERR_INVALIDHNDL);
}
