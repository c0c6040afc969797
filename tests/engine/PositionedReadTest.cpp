// Reading a record by its sequence number in the cursor's order, and the version of the table
// file a cursor reads.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// Titles in the reverse order of the keys, so that the title order is not the record order.
void WriteCountdown(const std::string &path, int rows)
{
    std::vector<pxwriter::Row> table;
    for (int i = 1; i <= rows; ++i) {
        const std::string digits = std::to_string(100000 + rows - i);
        table.push_back({ int64_t { i }, Bytes { "t" + digits } });
    }
    WriteTable(path, { { "Id", 'I', 4 }, { "Title", 'A', 60 } }, table, Keyed(1));
}

hDBICur InTitleOrder(const Session &session, const std::string &table)
{
    hDBICur cur = session.Open(table);
    IDXDesc index = IndexOn("Title", { 2 }, true);
    EXPECT_EQ(Dbi().DbiAddIndex(session.Db(), cur, "", nullptr, &index, nullptr), DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiSwitchToIndex(&cur, "Title", nullptr, 0, 0), DBIERR_NONE);
    return cur;
}

int32_t IdAtSeqNo(hDBICur cur, uint32_t seqNo, DBIResult &result, RECProps *props = nullptr)
{
    std::vector<uint8_t> record(Props(cur).iRecBufSize);
    result = Dbi().DbiSetToSeqNo(cur, seqNo);
    if (result == DBIERR_NONE)
        result = Dbi().DbiGetRecord(cur, dbiNOLOCK, record.data(), props);
    int32_t id = 0;
    if (result == DBIERR_NONE) {
        EXPECT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &id, nullptr), DBIERR_NONE);
    }
    return id;
}

} // namespace

// Small tables are read whole at open, large ones record by record: both are read at a sequence
// number, in any order, as the cursor's order numbers them.
TEST(EnginePositionedRead, ReadsTheRecordAtASequenceNumberOfTheCurrentOrder)
{
    for (const int rows : { 40, 5000 }) {
        SCOPED_TRACE(rows);
        zztest::TempFolder folder;
        WriteCountdown((folder / "t.db").string(), rows);
        Session session(folder.Path().string());
        hDBICur cur = InTitleOrder(session, "t.db");
        for (const uint32_t seqNo : { 1u, uint32_t(rows), 7u, 3u, uint32_t(rows / 2), 7u }) {
            DBIResult result = DBIERR_NONE;
            RECProps props {};
            EXPECT_EQ(IdAtSeqNo(cur, seqNo, result, &props), rows + 1 - int32_t(seqNo)) << seqNo;
            EXPECT_EQ(result, DBIERR_NONE);
            EXPECT_EQ(props.iSeqNum, seqNo);
            EXPECT_EQ(props.iPhyRecNum, uint32_t(rows) + 1 - seqNo);
        }
        // The next read goes on from the record the cursor was put on.
        ASSERT_EQ(Dbi().DbiSetToSeqNo(cur, 5), DBIERR_NONE);
        EXPECT_EQ(ReadInts(cur, 1).front(), rows - 5);
        // Every record of the primary order, read here and there past the point where the rest
        // of the table is read in one go.
        hDBICur byId = session.Open("t.db");
        for (uint32_t seqNo = uint32_t(rows); seqNo >= 1; seqNo -= 3) {
            DBIResult result = DBIERR_NONE;
            ASSERT_EQ(IdAtSeqNo(byId, seqNo, result), int32_t(seqNo));
            ASSERT_EQ(result, DBIERR_NONE);
            if (seqNo <= 3)
                break;
        }
        EXPECT_EQ(Dbi().DbiCloseCursor(&byId), DBIERR_NONE);
        EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
    }
}

TEST(EnginePositionedRead, OutOfRangeFilteredAndUnplacedCursorsSaySo)
{
    zztest::TempFolder folder;
    WriteCountdown((folder / "t.db").string(), 10);
    Session session(folder.Path().string());
    hDBICur cur = session.Open("t.db");
    std::vector<uint8_t> record(Props(cur).iRecBufSize);
    EXPECT_EQ(Dbi().DbiGetRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_BOF);
    EXPECT_EQ(Dbi().DbiSetToSeqNo(cur, 0), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiSetToSeqNo(cur, 11), DBIERR_EOF);
    EXPECT_EQ(Dbi().DbiGetRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_EOF);
    EXPECT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_EOF);
    // After a read, the record read is the current one.
    ASSERT_EQ(Dbi().DbiSetToBegin(cur), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiGetNextRecord(cur, dbiNOLOCK, nullptr, nullptr), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiGetRecord(cur, dbiNOLOCK, record.data(), nullptr), DBIERR_NONE);
    int32_t id = 0;
    ASSERT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &id, nullptr), DBIERR_NONE);
    EXPECT_EQ(id, 1);
    // A record the filters leave out is not delivered at its number.
    const auto block = FilterBlock(1, "Id", fldINT32, std::string("\x04\0\0\0", 4));
    hDBIFilter filter = nullptr;
    ASSERT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_NONE);
    DBIResult result = DBIERR_NONE;
    EXPECT_EQ(IdAtSeqNo(cur, 4, result), 4);
    EXPECT_EQ(IdAtSeqNo(cur, 3, result), 0);
    EXPECT_EQ(result, DBIERR_RECNOTFOUND);
    EXPECT_EQ(Dbi().DbiSetToSeqNo(nullptr, 1), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiGetRecord(nullptr, dbiNOLOCK, record.data(), nullptr), DBIERR_INVALIDHNDL);
    EXPECT_EQ(Dbi().DbiGetTableVersion(cur, nullptr), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
}

// The version is the one the cursor reads, even after the file was replaced under its name; a
// table written a moment ago is not settled, one written long ago is.
TEST(EngineTableVersion, IsTheVersionOpenedAndSaysWhetherItIsSettled)
{
    zztest::TempFolder folder;
    const std::string path = (folder / "t.db").string();
    WriteCountdown(path, 5000);
    {
        Session session(folder.Path().string());
        hDBICur cur = session.Open("t.db");
        TBLVersion version {};
        ASSERT_EQ(Dbi().DbiGetTableVersion(cur, &version), DBIERR_NONE);
        EXPECT_EQ(version.bSettled, 0) << "written just now";
    }
    struct stat before { };
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    // Changing the times changes the change time as well: wait out the settling time.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Session session(folder.Path().string());
    hDBICur cur = session.Open("t.db");
    TBLVersion version {};
    ASSERT_EQ(Dbi().DbiGetTableVersion(cur, &version), DBIERR_NONE);
    EXPECT_EQ(version.bSettled, 1);
    EXPECT_EQ(version.iInode, before.st_ino);
    EXPECT_EQ(version.iDevice, before.st_dev);
    EXPECT_EQ(version.iSize, before.st_size);
    // Replaced under its name: the cursor still reads, and names, the version it opened.
    WriteCountdown((folder / "new.db").string(), 20);
    std::filesystem::rename(folder / "new.db", path);
    TBLVersion after {};
    ASSERT_EQ(Dbi().DbiGetTableVersion(cur, &after), DBIERR_NONE);
    EXPECT_EQ(after.iInode, before.st_ino);
    EXPECT_EQ(after.iSize, before.st_size);
    EXPECT_EQ(after.iModifiedNs, version.iModifiedNs);
    EXPECT_EQ(after.iChangedNs, version.iChangedNs);
    EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
}

// Many records at their sequence numbers in one call: each where the caller asked for it, as
// the reads one by one give it, whether the table is in memory or read from its file.
TEST(EnginePositionedRead, ReadsManyRecordsAtTheirSequenceNumbersAtOnce)
{
    for (const int rows : { 40, 5000 }) {
        SCOPED_TRACE(rows);
        zztest::TempFolder folder;
        WriteCountdown((folder / "t.db").string(), rows);
        Session session(folder.Path().string());
        hDBICur cur = InTitleOrder(session, "t.db");
        const std::size_t size = Props(cur).iRecBufSize;
        const std::vector<uint32_t> seqNos
            = { uint32_t(rows), 1, 7, uint32_t(rows / 2), 7, 2, uint32_t(rows - 1), 3 };
        std::vector<uint8_t> records(seqNos.size() * size);
        ASSERT_EQ(Dbi().DbiGetRecordsAtSeqNos(cur, uint32_t(seqNos.size()), seqNos.data(), records.data()),
            DBIERR_NONE);
        for (std::size_t k = 0; k < seqNos.size(); ++k) {
            DBIResult result = DBIERR_NONE;
            std::vector<uint8_t> one(size);
            ASSERT_EQ(Dbi().DbiSetToSeqNo(cur, seqNos[k]), DBIERR_NONE);
            ASSERT_EQ(Dbi().DbiGetRecord(cur, dbiNOLOCK, one.data(), nullptr), DBIERR_NONE);
            EXPECT_TRUE(std::equal(one.begin(), one.end(), records.begin() + std::ptrdiff_t(k * size)))
                << seqNos[k];
            EXPECT_EQ(IdAtSeqNo(cur, seqNos[k], result), rows + 1 - int32_t(seqNos[k]));
        }
        // The cursor stays where it was.
        ASSERT_EQ(Dbi().DbiSetToSeqNo(cur, 5), DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiGetRecordsAtSeqNos(cur, 1, seqNos.data(), records.data()), DBIERR_NONE);
        EXPECT_EQ(ReadInts(cur, 1).front(), rows - 5);
        EXPECT_EQ(Dbi().DbiGetRecordsAtSeqNos(cur, 0, nullptr, nullptr), DBIERR_NONE);
        EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
    }
}

TEST(EnginePositionedRead, ManyRecordsOutOfRangeOrFilteredOutAreRefused)
{
    zztest::TempFolder folder;
    WriteCountdown((folder / "t.db").string(), 10);
    Session session(folder.Path().string());
    hDBICur cur = session.Open("t.db");
    std::vector<uint8_t> records(3 * Props(cur).iRecBufSize);
    const auto read = [&](std::vector<uint32_t> seqNos) {
        return Dbi().DbiGetRecordsAtSeqNos(cur, uint32_t(seqNos.size()), seqNos.data(), records.data());
    };
    EXPECT_EQ(read({ 1, 0, 2 }), DBIERR_INVALIDPARAM);
    EXPECT_EQ(read({ 1, 11, 2 }), DBIERR_EOF);
    EXPECT_EQ(read({ 10, 1 }), DBIERR_NONE);
    const uint32_t one = 1;
    EXPECT_EQ(Dbi().DbiGetRecordsAtSeqNos(cur, 1, &one, nullptr), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiGetRecordsAtSeqNos(cur, 1, nullptr, records.data()), DBIERR_INVALIDPARAM);
    EXPECT_EQ(Dbi().DbiGetRecordsAtSeqNos(nullptr, 1, &one, records.data()), DBIERR_INVALIDHNDL);
    const auto block = FilterBlock(1, "Id", fldINT32, std::string("\x04\0\0\0", 4));
    hDBIFilter filter = nullptr;
    ASSERT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_NONE);
    EXPECT_EQ(read({ 4 }), DBIERR_NONE);
    EXPECT_EQ(read({ 4, 3 }), DBIERR_RECNOTFOUND);
    EXPECT_EQ(Dbi().DbiCloseCursor(&cur), DBIERR_NONE);
}
