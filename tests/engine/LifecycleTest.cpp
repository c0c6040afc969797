// Starting and stopping the engine, databases, cursors and clones, and what happens to
// handles that are null, stale or made up.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// Builds the table the tests below share: Id runs from 1 to rows and Name is "row " plus the same
// number, so rows = 3 gives 1 "row 1", 2 "row 2", 3 "row 3". Keying on the first field makes key
// order equal to writing order, which the expected lists rely on.
void WriteNumbers(const std::string &path, int rows)
{
    std::vector<pxwriter::Row> data;
    for (int i = 0; i < rows; ++i)
        data.push_back({ int64_t { i + 1 }, Bytes { "row " + std::to_string(i + 1) } });
    WriteTable(path, { { "Id", 'I', 4 }, { "Name", 'A', 20 } }, data, Keyed(1));
}

// Reads one record forward and folds both outcomes into one int: the Id on success, the negated
// result code on failure. Ids written by WriteNumbers start at 1, so a negative value can only
// mean a failed read, and a mismatch in EXPECT_EQ shows which code came back.
int32_t NextId(hDBICur cur)
{
    uint8_t record[64] = {};
    const DBIResult result = Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr);
    if (result != DBIERR_NONE)
        return -static_cast<int32_t>(result);
    int32_t id = 0;
    EXPECT_EQ(Dbi().DbiGetField(cur, 1, record, &id, nullptr), DBIERR_NONE);
    return id;
}

// Every cursor function, called with one cursor handle.
std::vector<std::pair<const char *, std::function<DBIResult(hDBICur)>>> CursorCalls()
{
    // The lambdas run after this function has returned, so everything they write to has to be
    // static; plain locals would be gone by then. All the calls share these buffers, so their
    // contents mean nothing from one call to the next.
    static uint8_t record[64];
    static uint8_t value[64];
    static CURProps props;
    static FLDDesc descs[2];
    static IDXDesc idx;
    static pDBILdObj ld;
    static hDBIFilter filter;
    static hDBICur other;
    static const std::vector<uint8_t> block = FilterBlock(1, "Id", fldINT32, std::string(4, '\0'));
    const auto &d = Dbi();
    // Each lambda takes the handle by value. SwitchToIndex and CloseCursor pass the address of
    // that copy, so even a call that changes the handle leaves the caller's variable alone, and
    // the same handle can go through the whole list.
    return {
        { "GetCursorProps", [&](hDBICur c) { return d.DbiGetCursorProps(c, &props); } },
        { "GetFieldDescs", [&](hDBICur c) { return d.DbiGetFieldDescs(c, descs); } },
        { "GetIndexForField", [&](hDBICur c) { return d.DbiGetIndexForField(c, 1, 0, &idx); } },
        { "SetToBegin", [&](hDBICur c) { return d.DbiSetToBegin(c); } },
        { "GetNextRecord", [&](hDBICur c) { return d.DbiGetNextRecord(c, dbiNOLOCK, record, nullptr); } },
        { "InitRecord", [&](hDBICur c) { return d.DbiInitRecord(c, record); } },
        { "PutField", [&](hDBICur c) { return d.DbiPutField(c, 1, record, value); } },
        { "GetField", [&](hDBICur c) { return d.DbiGetField(c, 1, record, value, nullptr); } },
        { "SetToKey", [&](hDBICur c) { return d.DbiSetToKey(c, keySEARCHEQ, 0, 0, 0, record); } },
        { "GetLdObj", [&](hDBICur c) { return d.DbiGetLdObj(c, &ld); } },
        { "CloneCursor", [&](hDBICur c) { return d.DbiCloneCursor(c, 0, 0, &other); } },
        { "SwitchToIndex", [&](hDBICur c) { return d.DbiSwitchToIndex(&c, nullptr, nullptr, 0, 0); } },
        { "AddFilter",
            [&](hDBICur c) {
                return d.DbiAddFilter(
                    c, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter);
            } },
        { "ActivateFilter", [&](hDBICur c) { return d.DbiActivateFilter(c, nullptr); } },
        { "DeactivateFilter", [&](hDBICur c) { return d.DbiDeactivateFilter(c, nullptr); } },
        { "DropFilter", [&](hDBICur c) { return d.DbiDropFilter(c, nullptr); } },
        { "CloseCursor", [&](hDBICur c) { return d.DbiCloseCursor(&c); } },
    };
}

} // namespace

TEST(EngineLifecycle, StartOpenReadAndShutDown)
{
    zztest::TempFolder folder;
    WriteNumbers(folder / "t.db", 3);
    Session s(folder.Path());
    hDBICur cur = s.Open("t.db");
    const CURProps props = Props(cur);
    // The unary plus on the numeric fields below hands the macro a promoted temporary instead of a
    // reference to the struct member, and makes a byte-sized field print as a number.
    EXPECT_STREQ(props.szName, "t.db");
    EXPECT_EQ(+props.iFields, 2);
    // 4 bytes for Id plus 20 for Name.
    EXPECT_EQ(+props.iRecBufSize, 24);
    EXPECT_EQ(+props.iRecords, 3u);
    // The key counts as 1 although Id is 4 bytes wide: this is the number of key fields, not a
    // width in bytes. The table also reports one index without any having been added.
    EXPECT_EQ(+props.iKeySize, 1);
    EXPECT_EQ(+props.iIndexes, 1);
    EXPECT_EQ(+props.iCodePage, 1252);
    EXPECT_EQ(ReadInts(cur, 1), (std::vector<int32_t> { 1, 2, 3 }));
    uint8_t record[24];
    EXPECT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr), DBIERR_EOF);
    EXPECT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record, nullptr), DBIERR_EOF) << "EOF stays EOF";
    // ReadInts ran the cursor to its end, so without this rewind the next read would find no
    // names.
    EXPECT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    EXPECT_EQ(ReadTexts(cur, 2), (std::vector<std::string> { "row 1", "row 2", "row 3" }));
    EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
    EXPECT_EQ(cur, nullptr);
}

// Uses the raw calls instead of a Session, because it checks what happens before the first start
// and after the stop. The first two expectations hold only if earlier tests in the same process
// left the engine stopped.
TEST(EngineLifecycle, StartAndStopRules)
{
    const auto &d = Dbi();
    hDBIDb db = nullptr;
    EXPECT_EQ(d.DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db),
        DBIERR_NOTINITIALIZED);
    EXPECT_EQ(d.DbiExit(), DBIERR_NOTINITIALIZED);
    EXPECT_EQ(d.DbiInitFn(299, nullptr), DBIERR_INVALIDVERSION);
    ASSERT_EQ(d.DbiInitFn(DBI_INTERFACE_VERSION, nullptr), DBIERR_NONE);
    EXPECT_EQ(d.DbiInitFn(DBI_INTERFACE_VERSION, nullptr), DBIERR_NONE) << "a second start keeps the engine";
    EXPECT_EQ(
        d.DbiOpenDatabase("KINLOOM", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db),
        DBIERR_UNKNOWNDB);
    EXPECT_EQ(d.DbiOpenDatabase(
                  nullptr, nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, nullptr),
        DBIERR_INVALIDPARAM);
    // Asserted, not just expected, since every directory and table call below needs a valid db.
    ASSERT_EQ(
        d.DbiOpenDatabase(nullptr, nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db),
        DBIERR_NONE);

    zztest::TempFolder folder;
    const std::string missing = folder / "missing";
    zztest::WriteFile(folder / "plain.txt", "x");
    EXPECT_EQ(d.DbiSetDirectory(db, missing.c_str()), DBIERR_DIRNOTFOUND);
    EXPECT_EQ(d.DbiSetDirectory(db, (folder / "plain.txt").c_str()), DBIERR_DIRNOTFOUND);
    EXPECT_EQ(d.DbiSetDirectory(db, ""), DBIERR_DIRNOTFOUND);
    EXPECT_EQ(d.DbiSetDirectory(db, nullptr), DBIERR_INVALIDPARAM);
    EXPECT_EQ(d.DbiSetDirectory(nullptr, folder.Path().c_str()), DBIERR_INVALIDHNDL);
    // The one call here that succeeds; the table names opened below are relative to this folder.
    EXPECT_EQ(d.DbiSetDirectory(db, folder.Path().c_str()), DBIERR_NONE);
    // The private folder is taken as given and never created.
    EXPECT_EQ(d.DbiSetPrivateDir((folder / "temprem").c_str()), DBIERR_NONE);
    EXPECT_FALSE(std::filesystem::exists(folder / "temprem"));

    hDBICur cur = nullptr;
    EXPECT_EQ(d.DbiOpenTable(db, "none.db", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &cur),
        DBIERR_NOSUCHTABLE);
    // A directory with a table's name does exist, so the answer is a failed open and not a missing
    // table as for none.db.
    std::filesystem::create_directory(folder / "dir.db");
    EXPECT_EQ(d.DbiOpenTable(db, "dir.db", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &cur),
        DBIERR_OPENFAILED);
    EXPECT_EQ(d.DbiOpenTable(db, "", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED, xltFIELD, 0,
                  nullptr, &cur),
        DBIERR_INVALIDPARAM);
    // Two starts succeeded above, yet this single exit stops the engine: starts are not counted.
    // The next call shows that a stopped engine is reported ahead of the handle, which was valid
    // until now.
    EXPECT_EQ(d.DbiExit(), DBIERR_NONE);
    EXPECT_EQ(d.DbiSetDirectory(db, folder.Path().c_str()), DBIERR_NOTINITIALIZED);
}

TEST(EngineLifecycle, ClonesHaveTheirOwnPositionOrderAndFilters)
{
    zztest::TempFolder folder;
    WriteNumbers(folder / "t.db", 5);
    Session s(folder.Path());
    hDBICur source = s.Open("t.db");
    EXPECT_EQ(NextId(source), 1);
    EXPECT_EQ(NextId(source), 2);

    hDBICur clone = nullptr;
    ASSERT_EQ(Dbi().DbiCloneCursor(source, 0, 0, &clone), DBIERR_NONE);
    EXPECT_NE(clone, source);
    EXPECT_EQ(NextId(clone), 3) << "a clone starts where its source stands";
    EXPECT_EQ(NextId(clone), 4);
    EXPECT_EQ(NextId(source), 3) << "reading the clone does not move the source";

    // A descending order and a filter on the clone leave the source as it was.
    IDXDesc desc = IndexOn("IdDown", { 1 }, false);
    desc.bDescending = 1;
    ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), clone, "", nullptr, &desc, nullptr), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&clone, "IdDown", nullptr, 0, 0), DBIERR_NONE);
    int32_t limit = 2;
    // The filter constant is passed as raw bytes, so the int32 is copied in its memory layout, 4
    // bytes to match fldINT32.
    std::string bytes(reinterpret_cast<const char *>(&limit), 4);
    const auto block = FilterBlock(1, "Id", fldINT32, bytes, canGT);
    hDBIFilter filter = nullptr;
    ASSERT_EQ(
        Dbi().DbiAddFilter(clone, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiActivateFilter(clone, filter), DBIERR_NONE);
    // Id > 2 keeps 3, 4 and 5, and the index turns them round. The clone had last read 4, so
    // starting at 5 shows that changing its order and filter put it back at the beginning.
    EXPECT_EQ(ReadInts(clone, 1), (std::vector<int32_t> { 5, 4, 3 }));
    EXPECT_EQ(+Props(clone).iSeqNums, +desc.iIndexId);
    EXPECT_EQ(+Props(source).iSeqNums, 0);
    // ReadInts goes on from the current position without rewinding: the source last returned 3, so
    // 4 and 5 remain.
    EXPECT_EQ(ReadInts(source, 1), (std::vector<int32_t> { 4, 5 }));

    // A clone of a clone in that order, without its filters; it outlives its source.
    hDBICur second = nullptr;
    // ReadInts left the clone at its end, and a new clone starts where its source stands, so
    // without this step the second clone would have nothing to read.
    ASSERT_EQ(Dbi().DbiSetToBegin(clone), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiCloneCursor(clone, 0, 0, &second), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiCloseCursor(&clone), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiCloseCursor(&source), DBIERR_NONE);
    // 2 and 1 are back, which the filter on the first clone had hidden, while the descending order
    // was carried over.
    EXPECT_EQ(ReadInts(second, 1), (std::vector<int32_t> { 5, 4, 3, 2, 1 }));
    EXPECT_EQ(Dbi().DbiActivateFilter(second, filter), DBIERR_INVALIDHNDL)
        << "the filter went with its cursor";
}

TEST(EngineLifecycle, ClosingTheDatabaseClosesItsCursorsOnly)
{
    zztest::TempFolder folder;
    WriteNumbers(folder / "t.db", 2);
    Session s(folder.Path());
    hDBIDb other = nullptr;
    ASSERT_EQ(
        Dbi().DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &other),
        DBIERR_NONE);
    // The directory belongs to the database handle, so the new one needs its own before it can
    // find t.db.
    ASSERT_EQ(Dbi().DbiSetDirectory(other, folder.Path().c_str()), DBIERR_NONE);
    hDBICur mine = nullptr;
    ASSERT_EQ(Dbi().DbiOpenTable(other, "t.db", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &mine),
        DBIERR_NONE);
    hDBICur clone = nullptr;
    ASSERT_EQ(Dbi().DbiCloneCursor(mine, 0, 0, &clone), DBIERR_NONE);
    // Opened on the same file but through the session's database, so it differs from mine only in
    // its owner and must survive the close below.
    hDBICur kept = s.Open("t.db");

    ASSERT_EQ(Dbi().DbiCloseDatabase(&other), DBIERR_NONE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(Dbi().DbiSetToBegin(mine), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiSetToBegin(clone), DBIERR_INVALIDHNDL);
    EXPECT_EQ(ReadInts(kept, 1), (std::vector<int32_t> { 1, 2 }));
    // The first close set the handle to null, so closing twice is a refused call.
    EXPECT_EQ(Dbi().DbiCloseDatabase(&other), DBIERR_INVALIDHNDL);
}

TEST(EngineLifecycle, BadHandlesAreRefusedEverywhere)
{
    zztest::TempFolder folder;
    WriteNumbers(folder / "t.db", 2);
    Session s(folder.Path());
    hDBICur closed = s.Open("t.db");
    // Copied before the close, because DbiCloseCursor sets the variable it is given to null.
    const hDBICur stale = closed;
    ASSERT_EQ(Dbi().DbiCloseCursor(&closed), DBIERR_NONE);
    // Opened after the close on purpose: if the engine gave the old handle value out again, the
    // stale one would reach this cursor and the calls below would succeed.
    hDBICur live = s.Open("t.db");
    int local = 0;
    // Several of these values would crash if dereferenced, and the address of local is readable
    // memory that holds no cursor, so a handle must be recognised before anything is read through
    // it.
    const std::vector<std::pair<const char *, hDBICur>> bad = {
        { "null", nullptr },
        { "small number", reinterpret_cast<hDBICur>(uintptr_t { 1 }) },
        { "pointer into memory", reinterpret_cast<hDBICur>(&local) },
        { "all bits", reinterpret_cast<hDBICur>(~uintptr_t { 0 }) },
        { "stale cursor", stale },
        { "database handle", reinterpret_cast<hDBICur>(s.Db()) },
    };
    for (const auto &[what, handle] : bad) {
        for (const auto &[call, run] : CursorCalls())
            EXPECT_EQ(run(handle), DBIERR_INVALIDHNDL) << call << " with " << what;
    }
    EXPECT_EQ(ReadInts(live, 1), (std::vector<int32_t> { 1, 2 })) << "the live cursor is untouched";

    // A filter handle only works with its own cursor.
    hDBICur other = s.Open("t.db");
    const auto block = FilterBlock(1, "Id", fldINT32, std::string(4, '\0'));
    hDBIFilter filter = nullptr;
    ASSERT_EQ(
        Dbi().DbiAddFilter(live, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    // Both cursors are open on the same table, so the refusal can only come from which cursor owns
    // the filter.
    EXPECT_EQ(Dbi().DbiActivateFilter(other, filter), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiDropFilter(other, filter), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiActivateFilter(live, reinterpret_cast<hDBIFilter>(live)), DBIERR_INVALIDHNDL);

    // After DbiExit every handle is dead, also once the engine runs again.
    ASSERT_EQ(Dbi().DbiExit(), DBIERR_NONE);
    // The lambdas work on copies, so live still holds its old value here and after the restart
    // below.
    for (const auto &[call, run] : CursorCalls())
        EXPECT_EQ(run(live), DBIERR_NOTINITIALIZED) << call;
    ASSERT_EQ(Dbi().DbiInitFn(DBI_INTERFACE_VERSION, nullptr), DBIERR_NONE);
    for (const auto &[call, run] : CursorCalls())
        EXPECT_EQ(run(live), DBIERR_INVALIDHNDL) << call;

    pDBILdObj ld = reinterpret_cast<pDBILdObj>(&local);
    char text[4] = "abc";
    EXPECT_EQ(Dbi().DbiNativeToAnsi(ld, text, text, 3, nullptr), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiNativeToAnsi(nullptr, text, text, 3, nullptr), DBIERR_INVALIDHNDL);
}

// The list is kept by hand, so a new result code is covered only once it is added here.
TEST(EngineLifecycle, EveryResultCodeHasItsOwnText)
{
    const DBIResult codes[] = { DBIERR_NONE, DBIERR_EOF, DBIERR_BOF, DBIERR_RECNOTFOUND, DBIERR_INVALIDHNDL,
        DBIERR_INVALIDPARAM, DBIERR_NOTINITIALIZED, DBIERR_NOSUCHINDEX, DBIERR_INVALIDFIELD,
        DBIERR_INVALIDVERSION, DBIERR_DIRNOTFOUND, DBIERR_NOSUCHTABLE, DBIERR_OPENFAILED, DBIERR_CORRUPTTABLE,
        DBIERR_UNSUPPORTED, DBIERR_ENCRYPTED, DBIERR_INVALIDFILTER, DBIERR_NOMEMORY, DBIERR_CATALOGWRITE,
        DBIERR_NOCURRINDEX, DBIERR_INDEXEXISTS, DBIERR_UNKNOWNDB };
    std::set<std::string> texts;
    for (const DBIResult code : codes) {
        const char *text = Dbi().DbiErrorText(code);
        // Has to stop the test, since building a std::string from a null pointer is undefined.
        ASSERT_NE(text, nullptr);
        // insert reports false in second when the text is already in the set, which means an
        // earlier code returned the same words.
        EXPECT_TRUE(texts.insert(text).second) << code << " shares its text: " << text;
    }
    EXPECT_STREQ(Dbi().DbiErrorText(1), "Unknown result code");
    EXPECT_STREQ(Dbi().DbiErrorText(0xFFFF), "Unknown result code");
}
