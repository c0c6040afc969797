// What the engine must never do: change a byte of a table's files, or crash on a damaged
// table. And the real tables other programs wrote: every one opens and reads, or says why not.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;
namespace fs = std::filesystem;

namespace {

// The defaulted comparison takes the bytes and the modification time together, so a file rewritten
// with identical contents still counts as changed once its time has moved.
struct FileState {
    std::string bytes;
    fs::file_time_type modified;
    bool operator==(const FileState &) const = default;
};

// Keyed by bare file name over one folder level. Comparing two of these maps therefore shows a
// file that appeared or vanished as well as one whose contents or time differ.
std::map<std::string, FileState> Snapshot(const std::string &folder)
{
    std::map<std::string, FileState> out;
    for (const auto &entry : fs::directory_iterator(folder))
        out[entry.path().filename().string()]
            = { zztest::ReadFile(entry.path().string()), fs::last_write_time(entry) };
    return out;
}

// Reads every row and every field; the number of rows read.
uint32_t ReadEverything(hDBICur cur)
{
    const CURProps props = Props(cur);
    const std::vector<FLDDesc> descs = FieldDescs(cur);
    std::vector<uint8_t> record(props.iRecBufSize);
    // Every field value is read into this one buffer, so it must hold the longest field of the
    // table. The check of iLen inside the loop reports a field that is longer than 300 bytes.
    std::vector<uint8_t> value(300);
    pDBILdObj ld = nullptr;
    EXPECT_EQ(Dbi().DbiGetLdObj(cur, &ld), DBIERR_NONE);
    uint32_t rows = 0;
    DBIResult result;
    // Reading starts wherever the cursor stands and honours its index and filter, so the count
    // covers the rows from there on. A caller that wants the whole table again must first move the
    // cursor back to its beginning.
    while ((result = Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr)) == DBIERR_NONE) {
        ++rows;
        for (const FLDDesc &d : descs) {
            EXPECT_LE(+d.iLen, value.size());
            DBIBool blank = 0;
            EXPECT_EQ(Dbi().DbiGetField(cur, d.iFldNum, record.data(), value.data(), &blank), DBIERR_NONE);
            if (d.iFldType == fldZSTRING) {
                // The conversion runs in place, with the same buffer as source and destination,
                // and its length comes from strlen. It thus relies on DbiGetField ending a
                // fldZSTRING value with a zero byte.
                auto *text = reinterpret_cast<char *>(value.data());
                EXPECT_EQ(Dbi().DbiNativeToAnsi(ld, text, text, static_cast<uint32_t>(strlen(text)), nullptr),
                    DBIERR_NONE);
            }
        }
    }
    // The loop stops at the first code other than DBIERR_NONE. Just the end of the table is an
    // acceptable reason, so an error halfway through the rows fails the test instead of passing as
    // a short table.
    EXPECT_EQ(result, DBIERR_EOF);
    return rows;
}

// The codes with which an open may turn a table down. Both the damaged tables and the real ones
// are held to this list, so a new refusal code in the engine has to be added here.
bool IsDocumentedRefusal(DBIResult r)
{
    return r == DBIERR_CORRUPTTABLE || r == DBIERR_ENCRYPTED || r == DBIERR_NOMEMORY
        || r == DBIERR_OPENFAILED;
}

} // namespace

// Takes a snapshot of the folder, puts the engine through indexing, cloning, filtering, searching
// and reading in two sessions, then compares with a second snapshot. The engine's own files are
// taken out of the second one first, since they did not exist before.
TEST(EngineSafety, TableFilesAreNeverChanged)
{
    zztest::TempFolder folder;
    WriteTable(folder / "_event.db", { { "Id", 'I', 4 }, { "Title", 'A', 20 }, { "When", 'D', 4 } },
        { { int64_t { 2 }, Bytes { "b" }, int64_t { 730000 } },
            { int64_t { 1 }, Bytes { "a" }, int64_t { 1 } } });
    WriteTable(folder / "_ind.db", { { "Id", 'I', 4 }, { "Name", 'A', 30 } },
        { { int64_t { 1 }, Bytes { "x" } }, { int64_t { 2 }, Bytes { "y" } } }, Keyed(1));
    // Companion files a Paradox program keeps beside its tables; the engine must leave them be.
    for (const char *companion : { "_event.px", "_event.mb", "_event.X02", "_event.Y02", "_event.VAL",
             "_ind.PX", "_event.TV", "_event.FAM", "PDOXUSRS.LCK" })
        zztest::WriteFile(folder / companion, std::string("companion bytes of ") + companion);
    // Must come after the last file is written and before the first session opens, otherwise the
    // test's own writes would show up as changes.
    const auto before = Snapshot(folder.Path());

    for (int session = 0; session < 2; ++session) {
        Session s(folder.Path());
        hDBICur ev = s.Open("_event.db");
        hDBICur ind = s.Open("_ind.db");
        // Indexes are added in the first session alone. The second one has to find the definitions
        // the first left behind.
        if (session == 0) {
            IDXDesc primary = IndexOn("", { 1 }, false, true, true);
            ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), ev, "", nullptr, &primary, nullptr), DBIERR_NONE);
            IDXDesc title = IndexOn("Title", { 2 }, true, false);
            ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), ev, "", nullptr, &title, nullptr), DBIERR_NONE);
            IDXDesc name = IndexOn("Name", { 2 }, true);
            ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), ind, "", nullptr, &name, nullptr), DBIERR_NONE);
        }
        // In the second session nothing has added "Title" again, so this succeeds there only if
        // the index definition outlived the first session.
        ASSERT_EQ(Dbi().DbiRegenIndex(s.Db(), ev, "", nullptr, "Title", nullptr, 0), DBIERR_NONE);
        hDBICur clone = nullptr;
        ASSERT_EQ(Dbi().DbiCloneCursor(ev, 0, 0, &clone), DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiSwitchToIndex(&clone, "Title", nullptr, 0, 0), DBIERR_NONE);
        EXPECT_EQ(ReadEverything(clone), 2u);
        // The constant is the four little-endian bytes of the 32-bit number 2. Its length is
        // passed explicitly because a plain C string would end at the first zero byte. One of the
        // two rows passes the filter.
        const auto block = FilterBlock(1, "Id", fldINT32, std::string("\x02\0\0\0", 4));
        hDBIFilter filter = nullptr;
        ASSERT_EQ(Dbi().DbiAddFilter(
                      clone, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
            DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiActivateFilter(clone, filter), DBIERR_NONE);
        // The read before this left the clone at its end. Without going back, the filtered read
        // would find no rows whatever the filter does.
        ASSERT_EQ(Dbi().DbiSetToBegin(clone), DBIERR_NONE);
        EXPECT_EQ(ReadEverything(clone), 1u);
        // Writing into a record buffer is the caller's buffer, never the table.
        std::vector<uint8_t> key(Props(ind).iRecBufSize);
        const int32_t id = 2;
        ASSERT_EQ(Dbi().DbiPutField(ind, 1, key.data(), &id), DBIERR_NONE);
        // The search leaves the cursor just before the matching record, so the read that follows
        // still returns it: of the ids 1 and 2, a search for 2 leaves one row to read.
        ASSERT_EQ(Dbi().DbiSetToKey(ind, keySEARCHEQ, 0, 0, 0, key.data()), DBIERR_NONE);
        EXPECT_EQ(ReadEverything(ind), 1u);
        ASSERT_EQ(Dbi().DbiCloseCursor(&clone), DBIERR_NONE);
    }
    auto after = Snapshot(folder.Path());
    // erase returns the number of entries removed, so this both demands that the index file exists
    // and takes it out of the comparison below.
    EXPECT_TRUE(after.erase("_event.db.zzindex"));
    EXPECT_TRUE(after.erase("_ind.db.zzindex"));
    // Saved orderings are the engine's own too; whether they are saved depends on how long ago
    // the tables were written, which a slow run (a sanitizer build) makes long enough.
    after.erase("_event.db.zzorder");
    after.erase("_ind.db.zzorder");
    EXPECT_TRUE(after == before) << "a table or companion file changed, or a stray file appeared";
}

TEST(EngineSafety, DamagedTablesGiveCodesNotCrashes)
{
    zztest::TempFolder folder;
    std::vector<pxwriter::Row> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({ int64_t { i }, Bytes { "some text " + std::to_string(i) }, int64_t { 730000 + i } });
    WriteTable(
        folder / "good.db", { { "Id", 'I', 4 }, { "Text", 'A', 40 }, { "When", 'D', 4 } }, rows, Keyed(1));
    const std::string good = zztest::ReadFile(folder / "good.db");
    // The cases below cut at fixed sizes, take 1500 bytes off the end and poke fixed header
    // offsets, which needs a good table comfortably larger than all of these.
    ASSERT_GT(good.size(), 4096u);
    // Stores a 16-bit value low byte first, as the table header does: 999 is 0x03E7 and becomes
    // the bytes E7 03.
    const auto poke16 = [](std::string &b, std::size_t at, uint16_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    };
    using Damage = std::function<void(std::string &)>;
    // With mustFail set, opening the table at all is an error. A case without it may open, but
    // then its rows must read through to a regular end.
    const struct {
        const char *what;
        Damage damage;
        bool mustFail;
    } cases[] = {
        { "empty file", [](std::string &b) { b.clear(); }, true },
        { "header cut short", [](std::string &b) { b.resize(60); }, true },
        { "cut inside the field table", [](std::string &b) { b.resize(130); }, true },
        { "cut inside the data blocks", [&](std::string &b) { b.resize(b.size() - 1500); }, true },
        { "garbage",
            [](std::string &b) {
                // The pattern is computed, not random, so each run sees the same bytes: index 0
                // gives 0x00, index 1 gives 7919 >> 3 = 989, whose low byte is 0xDD.
                for (std::size_t i = 0; i < b.size(); ++i)
                    b[i] = static_cast<char>(i * 7919 >> 3);
            },
            true },
        { "record size 0", [&](std::string &b) { poke16(b, 0x00, 0); }, true },
        { "record size past the block", [&](std::string &b) { poke16(b, 0x00, 0xFFFF); }, true },
        { "header size past the file", [&](std::string &b) { poke16(b, 0x02, 0xFFFF); }, true },
        { "first block past the file", [&](std::string &b) { poke16(b, 0x0E, 999); }, true },
        { "no fields", [&](std::string &b) { poke16(b, 0x21, 0); }, true },
        { "too many key fields", [&](std::string &b) { poke16(b, 0x23, 40); }, true },
        { "huge record count", [](std::string &b) { b[0x06] = b[0x07] = b[0x08] = b[0x09] = '\xFF'; }, true },
        { "block size 0", [](std::string &b) { b[0x05] = 0; }, true },
        { "unknown version", [](std::string &b) { b[0x39] = 99; }, true },
        { "block chain into itself",
            [&](std::string &b) {
                // The header size is the little-endian word at offset 2, and block 1 begins right
                // after the header. The casts to uint8_t keep a byte of 0x80 or more from being
                // sign-extended and spoiling the sum.
                const std::size_t header = static_cast<uint8_t>(b[0x02])
                    | static_cast<std::size_t>(static_cast<uint8_t>(b[0x03])) << 8;
                poke16(b, header, 1); // block 1's next block: block 1
            },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the good bytes, so faults do not add up from one
        // case to the next.
        std::string bytes = good;
        c.damage(bytes);
        zztest::WriteFile(folder / "bad.db", bytes);
        Session s(folder.Path());
        hDBICur cur = nullptr;
        const DBIResult result = s.TryOpen("bad.db", cur);
        if (result == DBIERR_NONE) {
            EXPECT_FALSE(c.mustFail) << "opened a damaged table";
            ReadEverything(cur);
        } else {
            EXPECT_TRUE(IsDocumentedRefusal(result)) << result << " " << Dbi().DbiErrorText(result);
        }
    }
}

TEST(EngineSafety, RealTablesOfOtherProgramsOpenAndRead)
{
    const fs::path root = ZZ_TESTDATA_DIR;
    if (!fs::is_directory(root))
        GTEST_SKIP() << root << " is not here";
    // The record counts other readers found (INVENTORY.tsv: table, version, code page, fields,
    // records, ...).
    std::map<std::string, uint32_t> expectedRows;
    std::ifstream inventory(root / "INVENTORY.tsv");
    std::string line;
    // Drops the heading line. If the inventory cannot be opened, both this and the loop read
    // nothing, the map stays empty and no counts are compared with it.
    std::getline(inventory, line);
    while (std::getline(inventory, line)) {
        std::stringstream fields(line);
        std::string table, version, codePage, count, records;
        std::getline(fields, table, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, codePage, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, records, '\t');
        // A count that is missing or not a number is left out, because std::stoul would throw on
        // it. Such a table is still opened and read below.
        if (!records.empty() && std::isdigit(static_cast<unsigned char>(records[0])))
            expectedRows[table] = static_cast<uint32_t>(std::stoul(records));
    }
    int opened = 0;
    int refused = 0;
    int counted = 0;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".db" && ext != ".DB"))
            continue;
        // The path relative to the root is the key into expectedRows, so it has to be spelled as
        // in the inventory's first column.
        const std::string relative = fs::relative(entry.path(), root).string();
        SCOPED_TRACE(relative);
        Session s(entry.path().parent_path().string());
        hDBICur cur = nullptr;
        const DBIResult result = s.TryOpen(entry.path().filename().string(), cur);
        if (result != DBIERR_NONE) {
            ++refused;
            EXPECT_TRUE(IsDocumentedRefusal(result)) << result;
            // A table with "encrypt" in its relative path is expected to be refused, and with that
            // very code. Any other refusal fails the test, even with a documented code.
            if (relative.find("encrypt") != std::string::npos) {
                EXPECT_EQ(result, DBIERR_ENCRYPTED);
            } else {
                ADD_FAILURE() << "refused: " << Dbi().DbiErrorText(result);
            }
            continue;
        }
        ++opened;
        const uint32_t rows = ReadEverything(cur);
        // The rows actually read must agree with the count the cursor reports and, where the
        // inventory has one, with the count another reader found.
        EXPECT_EQ(rows, Props(cur).iRecords);
        if (const auto it = expectedRows.find(relative); it != expectedRows.end()) {
            EXPECT_EQ(rows, it->second);
            ++counted;
        }
    }
    std::printf(
        "real tables: %d opened and read (%d row counts checked), %d refused\n", opened, counted, refused);
    // A folder that exists but holds no readable tables would otherwise pass without having tested
    // anything.
    EXPECT_GT(opened, 0);
}
