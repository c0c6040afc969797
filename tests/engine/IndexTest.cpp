// Indexes: the table's own primary key, indexes the engine is asked to create, their catalog
// beside the table (found again by a new cursor and a new session, rebuilt when damaged, not
// needed in a read-only folder), orderings and key search.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// A record is 4 + 20 = 24 bytes, the size of the fixed buffers in the tests below. Title is field
// 2, the number the catalog text and the index descriptors refer to.
const std::vector<pxwriter::FieldSpec> kPeople = { { "Id", 'I', 4 }, { "Title", 'A', 20 } };

// Rows in the order given; Id, Title. sortOrder: the name the header gives its sort order
// (empty: pxlib's "ANSIINTL").
void WritePeople(const std::string &path, const std::vector<std::pair<int, std::string>> &people,
    uint16_t keyFields = 0, const std::string &sortOrder = "")
{
    std::vector<pxwriter::Row> rows;
    // The rows keep the order given, even in a keyed table, so the caller decides the physical
    // order and must sort by Id where a properly keyed table is wanted.
    for (const auto &[id, title] : people)
        rows.push_back({ int64_t { id }, Bytes { title } });
    pxwriter::TableOptions options = Keyed(keyFields);
    options.sortOrder = sortOrder;
    WriteTable(path, kPeople, rows, options);
}

// The descriptor is taken by value, so the number or name the engine fills in is lost. Tests that
// need these call DbiAddIndex directly.
DBIResult AddIndex(const Session &s, hDBICur cur, IDXDesc desc)
{
    return Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &desc, nullptr);
}

// A name selects the index by name; with a null or empty name, the number decides, and 0 means the
// primary order. The last argument 0 gives up the current record, so reading starts at the
// beginning of the new order.
DBIResult Switch(hDBICur cur, const char *name, uint16_t id = 0)
{
    return Dbi().DbiSwitchToIndex(&cur, name, nullptr, id, 0);
}

// Positions with an equal-key search on field `field` and reads the row it finds.
DBIResult FindInt(hDBICur cur, int32_t key, int32_t &idOut)
{
    // The key is put into field 1, so the cursor must be in an order that starts with that field.
    // The buffer has the layout of a full record, as DbiSetToKey expects.
    std::vector<uint8_t> keyBuf(Props(cur).iRecBufSize);
    EXPECT_EQ(Dbi().DbiInitRecord(cur, keyBuf.data()), DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiPutField(cur, 1, keyBuf.data(), &key), DBIERR_NONE);
    const DBIResult result = Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, keyBuf.data());
    // On a miss idOut keeps its old value and nothing is read, so the caller can check that the
    // position did not move.
    if (result != DBIERR_NONE)
        return result;
    // A successful search stops just before the matching row, so the next read delivers it.
    // Afterwards the cursor stands on that row and a further read gives its successor.
    std::vector<uint8_t> record(keyBuf.size());
    EXPECT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &idOut, nullptr), DBIERR_NONE);
    return result;
}

// Sets or clears the immutable flag: a folder nobody, root included, can write into.
bool SetImmutable(const std::string &path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    // The flags are read first and written back with one bit changed, so the folder's other flags
    // survive. Without the needed privilege, or on a file system that lacks these flags, an ioctl
    // fails and the result is false.
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// The exact bytes expected in the catalog after adding the usual Title index. fields=2 is the
// number of the field, not a count. The first line is 10 bytes long with its line feed, which the
// substr(10) calls below rely on.
const char *kTitleCatalog = "ZZINDEX 1\n"
                            "index id=1 primary=0 unique=0 descending=0 maintained=1 caseinsensitive=1 "
                            "fields=2 name=Title\n";

} // namespace

// Follows one index through three stages: before it exists, in the session that creates it, and in
// a second session that can know it only from the catalog file.
TEST(EngineIndexes, CreatedIndexIsFoundByANewCursorAndANewSession)
{
    zztest::TempFolder folder;
    WritePeople(folder / "ev.db", { { 1, "b" }, { 2, "a" }, { 3, "c" } }, 1);
    {
        Session s(folder.Path());
        hDBICur cur = s.Open("ev.db");
        IDXDesc found {};
        // Field 2 exists but has no index yet, while field 3 does not exist at all; the two get
        // different errors.
        EXPECT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, &found), DBIERR_NOSUCHINDEX);
        EXPECT_EQ(Dbi().DbiGetIndexForField(cur, 3, 0, &found), DBIERR_INVALIDFIELD);
        ASSERT_EQ(Dbi().DbiGetIndexForField(cur, 1, 0, &found), DBIERR_NONE);
        EXPECT_TRUE(found.bPrimary);
        EXPECT_EQ(+found.iIndexId, 0);

        IDXDesc desc = IndexOn("Title", { 2 }, true);
        // Called directly because the engine writes the assigned number into desc. The primary key
        // holds 0, so the first added index gets 1.
        ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &desc, nullptr), DBIERR_NONE);
        EXPECT_EQ(+desc.iIndexId, 1);
        EXPECT_EQ(zztest::ReadFile(folder / "ev.db.zzindex"), kTitleCatalog);
        // The primary key and the new index.
        EXPECT_EQ(+Props(cur).iIndexes, 2);
        EXPECT_EQ(+Props(cur).iSeqNums, 0) << "adding an index does not switch the cursor";
        // The second cursor is opened after the index was added and must see it at once, without a
        // new session.
        hDBICur other = s.Open("ev.db");
        ASSERT_EQ(Dbi().DbiGetIndexForField(other, 2, 0, &found), DBIERR_NONE);
        EXPECT_STREQ(found.szName, "Title");
    }
    Session s(folder.Path());
    hDBICur cur = s.Open("ev.db");
    IDXDesc found;
    // Filled with junk so that the zero expected in aiKeyFld[1] proves the engine clears the
    // descriptor instead of writing only the parts it uses.
    std::memset(&found, 0x5A, sizeof found);
    ASSERT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, &found), DBIERR_NONE);
    EXPECT_STREQ(found.szName, "Title");
    EXPECT_EQ(+found.iIndexId, 1);
    EXPECT_EQ(+found.bMaintained, 1);
    EXPECT_EQ(+found.bPrimary, 0);
    EXPECT_EQ(+found.bCaseInsensitive, 1);
    EXPECT_EQ(+found.iFldsInKey, 1);
    EXPECT_EQ(+found.aiKeyFld[0], 2);
    EXPECT_EQ(+found.aiKeyFld[1], 0) << "the rest of the descriptor is cleared";
    EXPECT_EQ(+Props(cur).iIndexes, 2);
    ASSERT_EQ(Switch(cur, "TITLE"), DBIERR_NONE) << "names are found regardless of case";
    // The switch changes the current index number from 0 to 1, and the read below then comes in
    // Title order.
    EXPECT_EQ(+Props(cur).iSeqNums, 1);
    EXPECT_EQ(ReadTexts(cur, 2), (std::vector<std::string> { "a", "b", "c" }));
}

// Equal keys must come in primary order, not in the order they lie in the file. The rows are
// stored out of Id order so that the two can be told apart.
TEST(EngineIndexes, OrdersKeepEqualKeysInPrimaryOrder)
{
    zztest::TempFolder folder;
    // Unkeyed, physically out of Id order; the primary index the program adds orders by Id. The
    // "ascii" sort order orders text by its bytes.
    WritePeople(folder / "p.db",
        { { 5, "anna" }, { 2, "Bert" }, { 7, "\xC4rger" }, { 3, "Anna" }, { 1, "anna" }, { 6, "Zed" },
            { 4, "\xE9mile" }, { 8, "berta" }, { 9, "" } },
        0, "ascii");
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    EXPECT_EQ(+Props(cur).iIndexes, 0);
    EXPECT_EQ(Switch(cur, nullptr, 0), DBIERR_NONE) << "number 0 without a primary index: physical order";
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 5, 2, 7, 3, 1, 6, 4, 8, 9 }));

    // An empty name with the last argument set makes this the primary index. From here on number 0
    // means Id order instead of physical order.
    ASSERT_EQ(AddIndex(s, cur, IndexOn("", { 1 }, false, true, true)), DBIERR_NONE);
    EXPECT_EQ(+Props(cur).iIndexes, 1);
    EXPECT_EQ(+Props(cur).iKeySize, 1);
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    ASSERT_EQ(AddIndex(s, cur, IndexOn("TitleExact", { 2 }, false)), DBIERR_NONE);

    ASSERT_EQ(Switch(cur, nullptr, 0), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // Case-insensitive: anna, Anna, anna together, in Id order; blank first; ä before é.
    ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
    // The three spellings of anna give 1, 3, 5, although the file holds them as 5, 3, 1.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 9, 1, 3, 5, 2, 8, 6, 7, 4 }));
    // Case-sensitive: byte order of the Windows-1252 text, capitals first.
    ASSERT_EQ(Switch(cur, "TitleExact"), DBIERR_NONE);
    // Blank, Anna, Bert, Zed, then the small letters anna (1, 5) and berta, and last the bytes
    // above 0x7F: 0xC4 for Id 7 before 0xE9 for Id 4.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 9, 3, 2, 6, 1, 5, 8, 7, 4 }));

    // A new cursor opens in the added primary order.
    hDBICur fresh = s.Open("p.db");
    EXPECT_EQ(ReadInts(fresh, 1), (std::vector<int32_t> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));

    // Many ties: 300 rows over three names in mixed case, physically out of Id order.
    std::vector<std::pair<int, std::string>> many;
    const char *names[] = { "anna", "ANNA", "Anna", "bert", "BERT", "carl" };
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 300, so the products run through each remainder once: i = 0
        // gives Id 1 and i = 1 gives 7919 % 300 + 1 = 120.
        const int id = (i * 7919) % 300 + 1; // every Id once, scrambled
        // The name depends on the Id alone, so the expected list below can work it out again
        // without the scrambled order.
        many.emplace_back(id, names[(id * 31) % 6]);
    }
    WritePeople(folder / "many.db", many);
    hDBICur m = s.Open("many.db");
    ASSERT_EQ(AddIndex(s, m, IndexOn("", { 1 }, false, true, true)), DBIERR_NONE);
    ASSERT_EQ(AddIndex(s, m, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    ASSERT_EQ(Switch(m, "Title"), DBIERR_NONE);
    std::vector<std::pair<std::string, int32_t>> expected;
    // Built in rising Id order. Folding leaves three names, with 150 rows of anna, 100 of bert and
    // 50 of carl.
    for (int id = 1; id <= 300; ++id) {
        std::string folded = names[(id * 31) % 6];
        for (char &c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected.emplace_back(folded, id);
    }
    // The sort must be stable: it looks at the name only and relies on the rising Ids already
    // present for the order among equal names.
    std::stable_sort(
        expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int32_t> expectedIds;
    for (const auto &e : expected)
        expectedIds.push_back(e.second);
    EXPECT_EQ(ReadInts(m, 1), expectedIds);
}

// Text indexes follow the sort order the table's header names: accented letters with their
// base letter in the international order, the Nordic letters after Z in the Nordic ones, and
// plain bytes for "ascii" and for names not known.
TEST(EngineIndexes, TextOrdersFollowTheTablesSortOrder)
{
    // Windows-1252: Emil, Émile, Ezra, Åsa, Anna, Öberg, Olsen, Zorn, Æsir, Østby, Ärlig, émile.
    const std::vector<std::pair<int, std::string>> people
        = { { 1, "Emil" }, { 2, "\xC9mile" }, { 3, "Ezra" }, { 4, "\xC5sa" }, { 5, "Anna" },
              { 6,
                  "\xD6"
                  "berg" },
              { 7, "Olsen" }, { 8, "Zorn" }, { 9, "\xC6sir" }, { 10, "\xD8stby" }, { 11, "\xC4rlig" },
              { 12, "\xE9mile" } };
    // Anna, Ärlig, Åsa, Æsir, Emil, the two spellings of Émile, Ezra, Öberg, Olsen, Østby, Zorn.
    // Ids 2 and 12 differ only in case, so they tie and come in Id order.
    const std::vector<int32_t> international = { 5, 11, 4, 9, 1, 2, 12, 3, 6, 7, 10, 8 };
    // Plain letters first, then 0xC4, 0xC5, 0xC6, 0xC9, 0xD6, 0xD8. Case is still folded, so 12
    // follows 2 although its first byte is 0xE9.
    const std::vector<int32_t> bytes = { 5, 1, 3, 7, 8, 11, 4, 9, 2, 12, 6, 10 };
    // The two Nordic orders differ in where Å goes: "swedfin" has Å, Ä, Æ, Ö, Ø after Z, while
    // "nordan" has Ä, Æ, Ö, Ø, Å. That moves Id 4 from the first place after Zorn to the last.
    const struct {
        std::string sortOrder;
        std::vector<int32_t> titleOrder;
    } cases[] = {
        { "", international }, // pxlib's ANSIINTL
        { "intl", international },
        { "ANSII850", international },
        { "swedfin", { 5, 1, 2, 12, 3, 7, 8, 4, 11, 9, 6, 10 } },
        { "nordan", { 5, 1, 2, 12, 3, 7, 8, 11, 9, 6, 10, 4 } },
        { "NORDAN40", { 5, 1, 2, 12, 3, 7, 8, 11, 9, 6, 10, 4 } },
        { "ascii", bytes },
        { "spanish", bytes },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sortOrder);
        zztest::TempFolder folder;
        WritePeople(folder / "p.db", people, 0, c.sortOrder);
        Session s(folder.Path());
        hDBICur cur = s.Open("p.db");
        // The table is unkeyed, so the primary index is added first to give the tie between Ids 2
        // and 12 a defined order.
        ASSERT_EQ(AddIndex(s, cur, IndexOn("", { 1 }, false, true, true)), DBIERR_NONE);
        ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
        ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
        EXPECT_EQ(ReadInts(cur, 1), c.titleOrder);
    }
}

// Covers the ways to choose an order: by name, by number, at opening, and with the current record
// kept. Title order is 2, 3, 1, which differs from both primary and physical order.
TEST(EngineIndexes, SwitchingByNameOrNumberAndKeepingTheRecord)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 1, "c" }, { 2, "a" }, { 3, "b" } }, 1);
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    // The two failed switches, by name and by number, must leave the cursor usable for the good
    // one that follows.
    EXPECT_EQ(Switch(cur, "Nope"), DBIERR_NOSUCHINDEX);
    EXPECT_EQ(Switch(cur, nullptr, 7), DBIERR_NOSUCHINDEX);
    ASSERT_EQ(Switch(cur, "", 1), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 2, 3, 1 }));
    // Record properties: the position in this order and the physical record number; a null
    // buffer only moves.
    ASSERT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    // Steps over the first row, Id 2, without delivering it.
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, nullptr, nullptr), DBIERR_NONE);
    RECProps rp {};
    uint8_t buffer[24];
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, buffer, &rp), DBIERR_NONE);
    // The second row in Title order is Id 3, "b", which is the third row in the file. The two
    // numbers differ, so they cannot be swapped unnoticed.
    EXPECT_EQ(+rp.iSeqNum, 2u);
    EXPECT_EQ(+rp.iPhyRecNum, 3u);

    // Opening straight into an index.
    hDBICur direct = nullptr;
    ASSERT_EQ(Dbi().DbiOpenTable(s.Db(), "p.db", nullptr, "Title", nullptr, 0, dbiREADONLY, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &direct),
        DBIERR_NONE);
    EXPECT_EQ(ReadInts(direct, 1), (std::vector<int32_t> { 2, 3, 1 }));
    hDBICur none = nullptr;
    EXPECT_EQ(Dbi().DbiOpenTable(s.Db(), "p.db", nullptr, "Nope", nullptr, 0, dbiREADONLY, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &none),
        DBIERR_NOSUCHINDEX);
    // A failed opening must not hand out a cursor.
    EXPECT_EQ(none, nullptr);

    // Keep the current record: stand on Id 3 ("b"), switch to primary order, read on from it.
    ASSERT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    uint8_t record[24];
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr), DBIERR_NONE);
    // The second read puts the cursor on Id 3, the record that the switch below has to keep.
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr), DBIERR_NONE);
    // The last argument 1 keeps the current record. It counts as already read, so reading goes on
    // with its successor.
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, "", nullptr, 0, 1), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> {})) << "Id 3 is last in primary order";
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, "", nullptr, 0, 0), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 1, 2, 3 })) << "without keeping: from the start";
}

// An index created as not maintained is stored as such and reported out of date in the next
// session. Regenerating it must bring it up to date and also turn it into a maintained one.
TEST(EngineIndexes, NonMaintainedIndexIsRegenerated)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
    {
        // The inner scope ends this session, so the one below has to learn about the index from
        // the catalog.
        Session s(folder.Path());
        hDBICur cur = s.Open("p.db");
        ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true, false)), DBIERR_NONE);
    }
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    IDXDesc found {};
    ASSERT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, &found), DBIERR_NONE);
    EXPECT_EQ(+found.bMaintained, 0) << "not maintained survives the session";
    EXPECT_EQ(+found.bOutofDate, 1);
    EXPECT_EQ(Dbi().DbiRegenIndex(s.Db(), cur, "", nullptr, "", nullptr, 9), DBIERR_NOSUCHINDEX);
    // The index is named by its number, with an empty index name.
    ASSERT_EQ(Dbi().DbiRegenIndex(s.Db(), cur, "", nullptr, "", nullptr, found.iIndexId), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, &found), DBIERR_NONE);
    EXPECT_EQ(+found.bMaintained, 1);
    // After the rebuild, the catalog is byte for byte the text of an index that was maintained
    // from the start.
    EXPECT_EQ(zztest::ReadFile(folder / "p.db.zzindex"), kTitleCatalog);
    ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 2, 1 }));
    EXPECT_EQ(Dbi().DbiRegenIndex(s.Db(), cur, "", nullptr, "", nullptr, 0), DBIERR_NONE)
        << "own primary: current";
}

// Each refusal must leave the table's indexes as they were. The table has three fields and a
// primary key, and Title is already indexed, which several of the cases depend on.
TEST(EngineIndexes, AddIndexRefusals)
{
    zztest::TempFolder folder;
    WriteTable(
        folder / "k.db", { { "Id", 'I', 4 }, { "Title", 'A', 20 }, { "Memo", 'M', 15 } }, {}, Keyed(1));
    Session s(folder.Path());
    hDBICur cur = s.Open("k.db");
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    IDXDesc expression = IndexOn("Expr", { 2 }, false);
    expression.bExpIdx = 1;
    IDXDesc subset = IndexOn("Sub", { 2 }, false);
    subset.bSubset = 1;
    IDXDesc noFields = IndexOn("None", {}, false);
    IDXDesc unterminated = IndexOn("", { 2 }, false);
    // Fills the name to its last byte, so a reader that trusts in a terminator would run past the
    // array.
    std::memset(unterminated.szName, 'x', sizeof unterminated.szName);
    // The catalog stores one index per line, so a line feed in a name would break its format.
    IDXDesc control = IndexOn("Bad\nName", { 2 }, false);
    // Field 4 is the first past the three that exist. "TITLE" collides with the index added above
    // because names are compared without regard to case, and a second primary is refused because
    // the table is already keyed.
    const struct {
        const char *what;
        IDXDesc desc;
        DBIResult result;
    } cases[] = {
        { "same name, other case", IndexOn("TITLE", { 1 }, false), DBIERR_INDEXEXISTS },
        { "second primary", IndexOn("", { 1 }, false, true, true), DBIERR_INDEXEXISTS },
        { "field 0", IndexOn("F0", { 0 }, false), DBIERR_INVALIDFIELD },
        { "field past the last", IndexOn("F4", { 4 }, false), DBIERR_INVALIDFIELD },
        { "a field twice", IndexOn("Twice", { 1, 1 }, false), DBIERR_INVALIDPARAM },
        { "a blob field", IndexOn("Memo", { 3 }, false), DBIERR_INVALIDPARAM },
        { "no fields", noFields, DBIERR_INVALIDPARAM },
        { "name without terminator", unterminated, DBIERR_INVALIDPARAM },
        { "control character in the name", control, DBIERR_INVALIDPARAM },
        { "name too long", IndexOn(std::string(40, 'n'), { 2 }, false), DBIERR_INVALIDPARAM },
        { "expression index", expression, DBIERR_UNSUPPORTED },
        { "subset index", subset, DBIERR_UNSUPPORTED },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddIndex(s, cur, c.desc), c.result) << c.what;
    EXPECT_EQ(Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, nullptr, nullptr), DBIERR_INVALIDPARAM);
    // A valid request, so the errors below can only come from the handles or the table name.
    IDXDesc desc = IndexOn("Other", { 2 }, false);
    EXPECT_EQ(Dbi().DbiAddIndex(nullptr, cur, "", nullptr, &desc, nullptr), DBIERR_INVALIDHNDL);
    // A second database in the same session. The cursor was opened through s.Db(), so combining it
    // with this handle must fail.
    hDBIDb otherDb = nullptr;
    ASSERT_EQ(Dbi().DbiOpenDatabase(
                  "", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &otherDb),
        DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiAddIndex(otherDb, cur, "", nullptr, &desc, nullptr), DBIERR_INVALIDHNDL)
        << "a cursor of another database";
    // The primary key and Title.
    EXPECT_EQ(+Props(cur).iIndexes, 2) << "nothing refused was added";

    // By table name, without a cursor; a secondary index without a name is named after its field.
    IDXDesc unnamed = IndexOn("", { 1 }, false);
    // Without a cursor the table is found by its name. The engine also writes the name it chose
    // back into the descriptor, which is why AddIndex() with its copy is not used.
    ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), nullptr, "k.db", nullptr, &unnamed, nullptr), DBIERR_NONE);
    EXPECT_STREQ(unnamed.szName, "Id");
    EXPECT_EQ(Dbi().DbiAddIndex(s.Db(), nullptr, "none.db", nullptr, &desc, nullptr), DBIERR_NOSUCHTABLE);
}

// A damaged catalog must not stop the table from opening. It counts as if it were absent, and the
// next index added replaces it with a correct one.
TEST(EngineIndexes, DamagedCatalogIsIgnoredAndRebuilt)
{
    const std::string good = kTitleCatalog;
    // The damage ranges from an unreadable file to a single wrong value. good.substr(10) is the
    // index line without the header, used to combine it with another version or to repeat it.
    const struct {
        const char *what;
        std::string text;
    } damaged[] = {
        { "garbage", "\x01\x02 not a catalog\n" },
        { "empty", "" },
        { "other version", "ZZINDEX 2\n" + good.substr(10) },
        { "no final line feed", good.substr(0, good.size() - 1) },
        { "field past the last",
            "ZZINDEX 1\nindex id=1 primary=0 unique=0 descending=0 maintained=1 "
            "caseinsensitive=1 fields=3 name=Title\n" },
        { "field 0",
            "ZZINDEX 1\nindex id=1 primary=0 unique=0 descending=0 maintained=1 caseinsensitive=1 "
            "fields=0 name=Title\n" },
        { "flag not 0 or 1",
            "ZZINDEX 1\nindex id=1 primary=0 unique=0 descending=0 maintained=2 "
            "caseinsensitive=1 fields=2 name=Title\n" },
        { "two indexes with one id", good + good.substr(10) },
        { "no name",
            "ZZINDEX 1\nindex id=1 primary=0 unique=0 descending=0 maintained=1 caseinsensitive=1 "
            "fields=2 name=\n" },
        { "huge", good + std::string(70000, '#') + "\n" },
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.what);
        zztest::TempFolder folder;
        WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
        // Written before the session starts, so the engine meets the damaged file the first time
        // it opens the table.
        zztest::WriteFile(folder / "p.db.zzindex", c.text);
        Session s(folder.Path());
        hDBICur cur = s.Open("p.db");
        // A null descriptor only asks whether such an index exists.
        EXPECT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, nullptr), DBIERR_NOSUCHINDEX);
        // Just the table's own primary key is left. That holds for "two indexes with one id" as
        // well, where the first line is good by itself: one fault discards the whole catalog.
        EXPECT_EQ(+Props(cur).iIndexes, 1);
        EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 1, 2 }));
        ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
        // The new index gets number 1 again and the file equals the normal text, so nothing of the
        // damaged content was carried over.
        EXPECT_EQ(zztest::ReadFile(folder / "p.db.zzindex"), good);
    }
    // And the good text itself is read.
    zztest::TempFolder folder;
    // A control case with the same table and calls. If it failed, the refusals above would prove
    // nothing about the damage.
    WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
    zztest::WriteFile(folder / "p.db.zzindex", good);
    Session s(folder.Path());
    EXPECT_EQ(Dbi().DbiGetIndexForField(s.Open("p.db"), 2, 0, nullptr), DBIERR_NONE);
}

// The catalog on disk may have changed since this session read it. Adding an index has to merge
// with the file as it is now instead of overwriting it with what the session remembers.
TEST(EngineIndexes, IndexesAddedElsewhereMeanwhileAreKept)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    // Another instance of the program adds an index with the same number while this one runs.
    zztest::WriteFile(folder / "p.db.zzindex",
        std::string(kTitleCatalog)
            + "index id=2 primary=0 unique=0 descending=1 maintained=1 caseinsensitive=0 fields=1 "
              "name=Other\n");
    // This session knows only number 1, so Mine gets 2. Other holds 2 in the file as well and
    // moves on to 3, with its field and flags unchanged.
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Mine", { 1 }, false)), DBIERR_NONE);
    EXPECT_EQ(zztest::ReadFile(folder / "p.db.zzindex"),
        std::string(kTitleCatalog)
            + "index id=2 primary=0 unique=0 descending=0 maintained=1 caseinsensitive=0 fields=1 name=Mine\n"
              "index id=3 primary=0 unique=0 descending=1 maintained=1 caseinsensitive=0 fields=1 "
              "name=Other\n");
    // The merged index is usable through a cursor that was opened before it appeared. It is
    // descending on Id, hence 2 before 1.
    ASSERT_EQ(Switch(cur, "Other"), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 2, 1 }));
}

// An index order built for one version of a table must not be applied to another. That is tested
// with new rows during a session and with a changed field list between sessions.
TEST(EngineIndexes, AnIndexNeverGivesRowsOfAnOlderTable)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
    {
        Session s(folder.Path());
        hDBICur cur = s.Open("p.db");
        ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
        ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
        EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 2, 1 }));

        // The table changes while the engine runs: a new cursor sees the new rows, in order;
        // the open cursor goes on with the version it was opened on.
        WritePeople(folder / "p.db", { { 1, "z" }, { 2, "y" }, { 3, "x" } }, 1);
        // Title order for the new rows is x, y, z, so the Ids come as 3, 2, 1. An order kept from
        // the old table would know only two rows.
        hDBICur fresh = s.Open("p.db");
        ASSERT_EQ(Switch(fresh, "Title"), DBIERR_NONE);
        EXPECT_EQ(ReadInts(fresh, 1), (std::vector<int32_t> { 3, 2, 1 }));
        // The old cursor is at its end after the earlier read, so it is rewound to show that it
        // still delivers its two original rows.
        ASSERT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
        EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 2, 1 }));
    }
    // In the next session, with a table that lost the indexed field, the index is gone.
    WriteTable(folder / "p.db", { { "Id", 'I', 4 } }, { { int64_t { 4 } } }, Keyed(1));
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    // The catalog still lists an index on field 2, but the table now has only one field, so just
    // the primary key counts.
    EXPECT_EQ(+Props(cur).iIndexes, 1);
    EXPECT_EQ(Switch(cur, "Title"), DBIERR_NOSUCHINDEX);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 4 }));
}

// If the catalog cannot be written, adding an index still succeeds and the index lives as long as
// the session. The folder is made immutable because permission bits alone would not stop a test
// that runs as root.
TEST(EngineIndexes, ReadOnlyFolderKeepsTheIndexForTheSession)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 1, "b" }, { 2, "a" } }, 1);
    // The table has to be written before this point; afterwards no file can be created in the
    // folder.
    if (!SetImmutable(folder.Path(), true))
        GTEST_SKIP() << "cannot make a read-only folder here";
    // Clears the flag on each way out of the test, including the early return of a failed ASSERT.
    // It is declared after folder and so destroyed before it, while the folder still has to be
    // removable.
    struct Undo {
        std::string path;
        ~Undo() { SetImmutable(path, false); }
    } undo { folder.Path() };
    ASSERT_FALSE(std::filesystem::exists(folder / "p.db.zzindex"));
    {
        Session s(folder.Path());
        hDBICur cur = s.Open("p.db");
        // DBIERR_NONE is expected although no catalog can be stored.
        ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
        EXPECT_FALSE(std::filesystem::exists(folder / "p.db.zzindex"));
        hDBICur other = s.Open("p.db");
        ASSERT_EQ(Switch(other, "Title"), DBIERR_NONE) << "a new cursor of this session finds it";
        EXPECT_EQ(ReadInts(other, 1), (std::vector<int32_t> { 2, 1 }));
        IDXDesc found {};
        ASSERT_EQ(Dbi().DbiGetIndexForField(cur, 2, 0, &found), DBIERR_NONE);
        // Regenerating would normally update the catalog too, so it must cope with the read-only
        // folder in the same way.
        ASSERT_EQ(Dbi().DbiRegenIndex(s.Db(), cur, "", nullptr, "", nullptr, found.iIndexId), DBIERR_NONE);
    }
    // Lists the folder in full, because an attempt to write the catalog could leave a file under
    // some other name.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string> { "p.db" })) << "no temporary file left behind";
    // The folder is still immutable here. The index was never stored, so a new session does not
    // know it.
    Session s(folder.Path());
    EXPECT_EQ(Dbi().DbiGetIndexForField(s.Open("p.db"), 2, 0, nullptr), DBIERR_NOSUCHINDEX);
}

// Searches on the primary key, then on a case-insensitive text index, then on a table without any
// index. Both halves of the rule matter: a hit moves the cursor just before the first match, and a
// miss does not move it.
TEST(EngineIndexes, KeySearchFindsTheFirstEqualKeyOrLeavesThePosition)
{
    zztest::TempFolder folder;
    WritePeople(folder / "p.db", { { 10, "b" }, { 20, "A" }, { 30, "a" }, { 40, "c" }, { 50, "d" } }, 1);
    Session s(folder.Path());
    hDBICur cur = s.Open("p.db");
    int32_t id = 0;
    ASSERT_EQ(FindInt(cur, 30, id), DBIERR_NONE);
    EXPECT_EQ(id, 30);
    // FindInt has already read 30, so its successors are what remains.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 40, 50 })) << "reading goes on in index order";

    ASSERT_EQ(FindInt(cur, 10, id), DBIERR_NONE);
    EXPECT_EQ(id, 10);
    // The three misses lie between two keys, above the last and below the first.
    EXPECT_EQ(FindInt(cur, 25, id), DBIERR_RECNOTFOUND);
    EXPECT_EQ(FindInt(cur, 60, id), DBIERR_RECNOTFOUND);
    EXPECT_EQ(FindInt(cur, 0, id), DBIERR_RECNOTFOUND);
    // The last hit was 10, so the position is still right after it.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 20, 30, 40, 50 })) << "a miss leaves the position";

    // Greater and greater-or-equal.
    std::vector<uint8_t> key(24);
    const int32_t thirty = 30;
    ASSERT_EQ(Dbi().DbiInitRecord(cur, key.data()), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(cur, 1, key.data(), &thirty), DBIERR_NONE);
    // With key 30, "greater" stops before 40, while "greater or equal" below stops before 30
    // itself. The key buffer is not changed by a search and can be used again.
    ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHGT, 0, 0, 0, key.data()), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 40, 50 }));
    ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHGEQ, 0, 0, 0, key.data()), DBIERR_NONE);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 30, 40, 50 }));
    // The third argument asks for a direct key instead of a record buffer, which is not supported.
    // The next line asks for two key fields on an index that has one.
    EXPECT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 1, 0, 0, key.data()), DBIERR_UNSUPPORTED);
    EXPECT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 2, 0, key.data()), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, nullptr), DBIERR_INVALIDPARAM);

    // On a case-insensitive text index: "A" finds the first of "A", "a" (Id order).
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
    // Clears the 30 left in the Id field, so that the key holds nothing but the title.
    ASSERT_EQ(Dbi().DbiInitRecord(cur, key.data()), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiPutField(cur, 2, key.data(), "A"), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_NONE);
    // "A" (20) and "a" (30) are equal in this index and come in Id order; b, c and d follow.
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 20, 30, 10, 40, 50 }));

    // In physical order there is no key to search.
    WritePeople(folder / "u.db", { { 1, "a" } });
    hDBICur unkeyed = s.Open("u.db");
    EXPECT_EQ(FindInt(unkeyed, 1, id), DBIERR_NOCURRINDEX);
}

TEST(EngineIndexes, KeyedTableOutOfKeyOrderKeepsItsOrderAndIsStillSearched)
{
    // A keyed table whose rows are not in this engine's key order (another program's
    // collation, or damage): visited as stored, and every key still found.
    zztest::TempFolder folder;
    // b, a, C is sorted neither by bytes nor with case folded, so a binary search that trusts the
    // stored order could miss a key.
    WriteTable(folder / "k.db", { { "Code", 'A', 4 }, { "N", 'I', 4 } },
        { { Bytes { "b" }, int64_t { 1 } }, { Bytes { "a" }, int64_t { 2 } },
            { Bytes { "C" }, int64_t { 3 } } },
        Keyed(1));
    Session s(folder.Path());
    hDBICur cur = s.Open("k.db");
    // Reading must not re-sort the rows, although the table counts as keyed.
    EXPECT_EQ(ReadTexts(cur, 1), (std::vector<std::string> { "b", "a", "C" }));
    std::vector<uint8_t> key(8);
    for (const char *code : { "a", "b", "C" }) {
        ASSERT_EQ(Dbi().DbiInitRecord(cur, key.data()), DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiPutField(cur, 1, key.data(), code), DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_NONE) << code;
        // The first row read after the search is the one found; at() throws if nothing came at
        // all.
        EXPECT_EQ(ReadTexts(cur, 1).at(0), code);
    }
    // Only "C" is in the table. The primary key compares case, so "c" must not find it.
    ASSERT_EQ(Dbi().DbiPutField(cur, 1, key.data(), "c"), DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_RECNOTFOUND) << "case counts";
}

TEST(EngineIndexes, KeySearchInALargeTable)
{
    zztest::TempFolder folder;
    constexpr int kRows = 100000;
    std::vector<pxwriter::Row> rows;
    // The Ids are 1, 4, 7 and so on, so 3 * i + 2 always falls into a gap. The titles count down
    // from n100000 to n1, against the order of the Ids.
    for (int i = 0; i < kRows; ++i)
        rows.push_back({ int64_t { 3 * i + 1 }, Bytes { "n" + std::to_string(kRows - i) } });
    WriteTable(folder / "big.db", kPeople, rows, Keyed(1));
    Session s(folder.Path());
    hDBICur cur = s.Open("big.db");
    ASSERT_EQ(+Props(cur).iRecords, static_cast<uint32_t>(kRows));
    int32_t id = 0;
    // Steps of 97 give 1031 probes spread over the table, each with one hit and one miss. ASSERT
    // stops at the first failure instead of reporting hundreds.
    for (int i = 0; i < kRows; i += 97) {
        ASSERT_EQ(FindInt(cur, 3 * i + 1, id), DBIERR_NONE) << i;
        ASSERT_EQ(id, 3 * i + 1);
        ASSERT_EQ(FindInt(cur, 3 * i + 2, id), DBIERR_RECNOTFOUND) << i;
    }
    // The same on a secondary text index over the whole table.
    ASSERT_EQ(AddIndex(s, cur, IndexOn("Title", { 2 }, true)), DBIERR_NONE);
    ASSERT_EQ(Switch(cur, "Title"), DBIERR_NONE);
    std::vector<uint8_t> key(24);
    ASSERT_EQ(Dbi().DbiInitRecord(cur, key.data()), DBIERR_NONE);
    // Stored as "n4242"; the capital letter works because the index ignores case.
    ASSERT_EQ(Dbi().DbiPutField(cur, 2, key.data(), "N4242"), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_NONE);
    std::vector<uint8_t> record(24);
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &id, nullptr), DBIERR_NONE);
    // Row i has the title number 100000 - i, so n4242 is row 95758 and its Id is 3 * 95758 + 1 =
    // 287275.
    EXPECT_EQ(id, 3 * (kRows - 4242) + 1);
}
