// A table file that changes while a cursor is open on it: the cursor delivers the version it
// was opened on, or an error code; never a row of another version, never a crash.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// Large enough to be read on demand rather than whole at open.
constexpr int kRows = 4300;

void WriteNumbered(const std::string &path, const std::string &titlePrefix)
{
    std::vector<pxwriter::Row> rows;
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({ int64_t { i }, Bytes { titlePrefix + std::to_string(i) } });
    WriteTable(path, { { "Id", 'I', 4 }, { "Title", 'A', 60 } }, rows, Keyed(1));
}

// Overwrites the file's bytes in place (same inode, same size) and gives it back its old
// modification time.
void OverwriteInPlace(const std::string &path, const std::string &bytes)
{
    struct stat before { };
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
}

struct Change {
    const char *name;
    std::function<void(const zztest::TempFolder &)> apply;
    bool oldVersionKept; // true: the cursor goes on with the old rows; false: an error code
};

// Reads every row left, checking each against the old version; the result that ended it.
DBIResult ReadOldRows(hDBICur cur, int &rowsRead)
{
    std::vector<uint8_t> record(Props(cur).iRecBufSize);
    DBIResult result = DBIERR_NONE;
    while ((result = Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr)) == DBIERR_NONE) {
        int32_t id = 0;
        char title[61] = {};
        DBIBool blank = 0;
        EXPECT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &id, &blank), DBIERR_NONE);
        EXPECT_EQ(Dbi().DbiGetField(cur, 2, record.data(), title, &blank), DBIERR_NONE);
        ++rowsRead;
        EXPECT_EQ(id, rowsRead);
        EXPECT_EQ(std::string(title), "old " + std::to_string(rowsRead)) << "a row of another version";
    }
    return result;
}

} // namespace

TEST(EngineChangedTable, AnOpenCursorKeepsItsVersionOrSaysSo)
{
    const std::vector<Change> changes = {
        { "cut short",
            [](const zztest::TempFolder &folder) {
                std::filesystem::resize_file(folder / "t.db", 64 * 1024);
            },
            false },
        { "rewritten in place with the same size and modification time",
            [](const zztest::TempFolder &folder) {
                WriteNumbered(folder / "new.db", "new ");
                OverwriteInPlace(folder / "t.db", zztest::ReadFile(folder / "new.db"));
            },
            false },
        { "replaced by another file",
            [](const zztest::TempFolder &folder) {
                WriteNumbered(folder / "new.db", "new ");
                std::filesystem::rename(folder / "new.db", folder / "t.db");
            },
            true },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        zztest::TempFolder folder;
        WriteNumbered(folder / "t.db", "old ");
        ASSERT_GT(std::filesystem::file_size(folder / "t.db"), 256u * 1024u);
        Session s(folder.Path());
        hDBICur walk = s.Open("t.db");
        hDBICur search = s.Open("t.db");
        hDBICur batch = s.Open("t.db");
        hDBICur bySeqNo = s.Open("t.db");
        int rowsRead = 0;
        std::vector<uint8_t> record(Props(walk).iRecBufSize);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(Dbi().DbiGetNextRecord(walk, dbiNOLOCK, record.data(), nullptr), DBIERR_NONE);
            ++rowsRead;
        }

        change.apply(folder);

        const DBIResult end = ReadOldRows(walk, rowsRead);
        // A key search finds the old row or fails; reading after it likewise.
        std::vector<uint8_t> key(record.size());
        ASSERT_EQ(Dbi().DbiInitRecord(search, key.data()), DBIERR_NONE);
        const int32_t id = kRows - 1;
        ASSERT_EQ(Dbi().DbiPutField(search, 1, key.data(), &id), DBIERR_NONE);
        const DBIResult found = Dbi().DbiSetToKey(search, keySEARCHEQ, 0, 0, 0, key.data());
        DBIResult read = found;
        if (found == DBIERR_NONE) {
            read = Dbi().DbiGetNextRecord(search, dbiNOLOCK, key.data(), nullptr);
            if (read == DBIERR_NONE) {
                char title[61] = {};
                DBIBool blank = 0;
                ASSERT_EQ(Dbi().DbiGetField(search, 2, key.data(), title, &blank), DBIERR_NONE);
                EXPECT_EQ(std::string(title), "old " + std::to_string(id));
            }
        }
        // The records of many keys at once: the old rows or an error, never rows of both.
        const int32_t keys[] = { kRows - 1, 2, kRows / 2 };
        std::vector<uint8_t> rows(3 * record.size());
        uint32_t keyOf[3] = {};
        uint32_t keysDone = 0;
        uint32_t recs = 0;
        const DBIResult batchRead
            = Dbi().DbiGetRecordsForKeys(batch, 3, keys, 2, 3, rows.data(), keyOf, &keysDone, &recs);
        if (batchRead == DBIERR_NONE) {
            ASSERT_EQ(recs, 3u);
            for (uint32_t r = 0; r < recs; ++r) {
                char title[61] = {};
                ASSERT_EQ(Dbi().DbiGetField(batch, 2, rows.data() + r * record.size(), title, nullptr),
                    DBIERR_NONE);
                EXPECT_EQ(std::string(title), "old " + std::to_string(keys[keyOf[r]]));
            }
        } else {
            EXPECT_EQ(recs, 0u);
        }
        // The records at many sequence numbers at once: likewise.
        const uint32_t seqNos[] = { kRows - 1, 2, kRows / 2 };
        const DBIResult seqNoRead = Dbi().DbiGetRecordsAtSeqNos(bySeqNo, 3, seqNos, rows.data());
        if (seqNoRead == DBIERR_NONE) {
            for (uint32_t r = 0; r < 3; ++r) {
                char title[61] = {};
                ASSERT_EQ(Dbi().DbiGetField(bySeqNo, 2, rows.data() + r * record.size(), title, nullptr),
                    DBIERR_NONE);
                EXPECT_EQ(std::string(title), "old " + std::to_string(seqNos[r]));
            }
        }
        EXPECT_EQ(seqNoRead, change.oldVersionKept ? DBIERR_NONE : DBIERR_READERR);
        if (change.oldVersionKept) {
            EXPECT_EQ(batchRead, DBIERR_NONE);
            EXPECT_EQ(end, DBIERR_EOF);
            EXPECT_EQ(rowsRead, kRows);
            EXPECT_EQ(read, DBIERR_NONE);
        } else {
            EXPECT_EQ(batchRead, DBIERR_READERR);
            EXPECT_EQ(end, DBIERR_READERR);
            EXPECT_LT(rowsRead, kRows);
            EXPECT_EQ(read, DBIERR_READERR);
        }
        // A table opened now is the new version, or refused as damaged when it was cut short.
        hDBICur fresh = nullptr;
        const DBIResult reopened = s.TryOpen("t.db", fresh);
        EXPECT_TRUE(reopened == DBIERR_NONE || reopened == DBIERR_CORRUPTTABLE) << reopened;
    }
}
