// The records of many keys in one call: each key's records in the index's order, the keys in the
// caller's order, as many keys as fit, filters applied, and the same records a key search finds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineLibrary.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// Large enough to be read on demand rather than whole at open; the event numbers repeat, spread
// over the whole file.
constexpr int kRows = 4300;
constexpr int kEvents = 97;

void WriteLinks(const std::string &path)
{
    std::vector<pxwriter::Row> rows;
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({ int64_t { i }, int64_t { i % kEvents }, int64_t { i % 2 },
            Bytes { "row " + std::to_string(i) } });
    WriteTable(path, { { "Id", 'I', 4 }, { "Event", 'I', 4 }, { "Odd", 'S', 2 }, { "Title", 'A', 60 } }, rows,
        Keyed(1));
}

struct Delivered {
    std::vector<int32_t> ids;
    std::vector<uint32_t> keyOf;
    std::vector<std::string> titles;
};

// Every key served, in calls of at most maxRecs records.
DBIResult ReadAllKeys(hDBICur cur, const std::vector<int32_t> &keys, uint32_t maxRecs, Delivered &out)
{
    const uint32_t size = Props(cur).iRecBufSize;
    std::vector<uint8_t> buffers(std::size_t(maxRecs) * size);
    std::vector<uint32_t> keyOf(maxRecs);
    for (uint32_t done = 0; done < keys.size();) {
        uint32_t keysDone = 0;
        uint32_t recs = 0;
        const DBIResult result = Dbi().DbiGetRecordsForKeys(cur, static_cast<uint32_t>(keys.size() - done),
            keys.data() + done, 4, maxRecs, buffers.data(), keyOf.data(), &keysDone, &recs);
        if (result != DBIERR_NONE)
            return result;
        EXPECT_GT(keysDone, 0u);
        for (uint32_t r = 0; r < recs; ++r) {
            const uint8_t *record = buffers.data() + std::size_t(r) * size;
            int32_t id = 0;
            char title[61] = {};
            EXPECT_EQ(Dbi().DbiGetField(cur, 1, record, &id, nullptr), DBIERR_NONE);
            EXPECT_EQ(Dbi().DbiGetField(cur, 4, record, title, nullptr), DBIERR_NONE);
            out.ids.push_back(id);
            out.keyOf.push_back(done + keyOf[r]);
            out.titles.push_back(title);
        }
        done += keysDone;
    }
    return DBIERR_NONE;
}

// What a key search and a walk from it find for each key, in the same form.
Delivered BySearch(hDBICur cur, const std::vector<int32_t> &keys, uint16_t keyField)
{
    Delivered out;
    std::vector<uint8_t> record(Props(cur).iRecBufSize);
    for (uint32_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(Dbi().DbiInitRecord(cur, record.data()), DBIERR_NONE);
        EXPECT_EQ(Dbi().DbiPutField(cur, keyField, record.data(), &keys[k]), DBIERR_NONE);
        if (Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, record.data()) != DBIERR_NONE)
            continue;
        while (Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
            int32_t id = 0;
            int32_t key = 0;
            char title[61] = {};
            EXPECT_EQ(Dbi().DbiGetField(cur, 1, record.data(), &id, nullptr), DBIERR_NONE);
            EXPECT_EQ(Dbi().DbiGetField(cur, keyField, record.data(), &key, nullptr), DBIERR_NONE);
            EXPECT_EQ(Dbi().DbiGetField(cur, 4, record.data(), title, nullptr), DBIERR_NONE);
            if (key != keys[k])
                break;
            out.ids.push_back(id);
            out.keyOf.push_back(k);
            out.titles.push_back(title);
        }
    }
    return out;
}

void ExpectSame(const Delivered &a, const Delivered &b)
{
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.keyOf, b.keyOf);
    EXPECT_EQ(a.titles, b.titles);
}

} // namespace

TEST(EngineRecordsForKeys, TheOwnKeyGivesWhatAKeySearchGives)
{
    zztest::TempFolder folder;
    WriteLinks(folder / "t.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("t.db");
    // Unsorted, repeated, missing, the first and the last.
    const std::vector<int32_t> keys = { kRows, 7, 123456, 7, 1, 2150, -3, 0, 4299 };
    Delivered batch;
    ASSERT_EQ(ReadAllKeys(cur, keys, 16, batch), DBIERR_NONE);
    EXPECT_EQ(batch.ids, (std::vector<int32_t> { kRows, 7, 7, 1, 2150, 4299 }));
    EXPECT_EQ(batch.keyOf, (std::vector<uint32_t> { 0, 1, 3, 4, 5, 8 }));
    EXPECT_EQ(batch.titles.at(4), "row 2150");
    ExpectSame(batch, BySearch(cur, keys, 1));

    // One record a call: each call serves one key, and keys without records go with it.
    Delivered oneByOne;
    ASSERT_EQ(ReadAllKeys(cur, keys, 1, oneByOne), DBIERR_NONE);
    ExpectSame(oneByOne, batch);
}

TEST(EngineRecordsForKeys, RepeatedKeysOfASecondaryIndexWithAndWithoutAFilter)
{
    zztest::TempFolder folder;
    WriteLinks(folder / "t.db");
    Session s(folder.Path());
    hDBICur cur = s.Open("t.db");
    IDXDesc index = IndexOn("Event", { 2 }, false);
    ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &index, nullptr), DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, "Event", nullptr, 0, 0), DBIERR_NONE);

    const std::vector<int32_t> keys = { 96, 5, 500, 0, 5 };
    Delivered batch;
    // 45 records at most a call: fewer than two keys' worth, so that every call stops early.
    ASSERT_EQ(ReadAllKeys(cur, keys, 45, batch), DBIERR_NONE);
    const Delivered expected = BySearch(cur, keys, 2);
    ASSERT_EQ(expected.ids.size(), 44u + 45u + 44u + 45u);
    ExpectSame(batch, expected);

    // Only the odd rows pass: the search and the batch skip the same records.
    const int32_t odd = 1;
    const std::vector<uint8_t> block
        = FilterBlock(3, "Odd", fldINT16, std::string(reinterpret_cast<const char *>(&odd), 4));
    hDBIFilter filter = nullptr;
    ASSERT_EQ(
        Dbi().DbiAddFilter(cur, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter),
        DBIERR_NONE);
    ASSERT_EQ(Dbi().DbiActivateFilter(cur, filter), DBIERR_NONE);
    Delivered filtered;
    ASSERT_EQ(ReadAllKeys(cur, keys, 45, filtered), DBIERR_NONE);
    const Delivered expectedFiltered = BySearch(cur, keys, 2);
    EXPECT_EQ(expectedFiltered.ids.size(), 22u + 23u + 22u + 23u);
    ExpectSame(filtered, expectedFiltered);
}

// A short key (a value outside its range matches nothing) and a descending order: the same
// records as the key search, in the same order.
TEST(EngineRecordsForKeys, AShortKeyAndADescendingIndex)
{
    zztest::TempFolder folder;
    WriteLinks(folder / "t.db");
    Session s(folder.Path());
    struct Case {
        const char *index;
        uint16_t field;
        bool descending;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        { "Odd", 3, false, { 1, 70000, 0, -1 } },
        { "EventDown", 2, true, { 90, 3, 3, 50 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        hDBICur cur = s.Open("t.db");
        IDXDesc index = IndexOn(c.index, { c.field }, false);
        index.bDescending = c.descending;
        ASSERT_EQ(Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &index, nullptr), DBIERR_NONE);
        ASSERT_EQ(Dbi().DbiSwitchToIndex(&cur, c.index, nullptr, 0, 0), DBIERR_NONE);
        Delivered batch;
        ASSERT_EQ(ReadAllKeys(cur, c.keys, kRows, batch), DBIERR_NONE);
        const Delivered expected = BySearch(cur, c.keys, c.field);
        EXPECT_GT(expected.ids.size(), 40u);
        ExpectSame(batch, expected);
    }
}

TEST(EngineRecordsForKeys, RefusedCalls)
{
    zztest::TempFolder folder;
    WriteLinks(folder / "t.db");
    WriteTable(folder / "named.db", { { "Name", 'A', 10 }, { "Id", 'I', 4 } },
        { { Bytes { "a" }, int64_t { 1 } } }, Keyed(1));
    WriteTable(folder / "plain.db", { { "Id", 'I', 4 } }, { { int64_t { 1 } } });
    Session s(folder.Path());
    hDBICur cur = s.Open("t.db");
    hDBICur named = s.Open("named.db");
    hDBICur plain = s.Open("plain.db");
    std::vector<uint8_t> buffers(4 * Props(cur).iRecBufSize);
    std::vector<uint32_t> keyOf(4);
    const int32_t keys[] = { 5, 6 };
    const auto call = [&](hDBICur c, uint16_t fields, uint32_t maxRecs, const int32_t *k) {
        uint32_t keysDone = 99;
        uint32_t recs = 99;
        const DBIResult result = Dbi().DbiGetRecordsForKeys(
            c, 2, k, fields, maxRecs, buffers.data(), keyOf.data(), &keysDone, &recs);
        if (result != DBIERR_NONE) {
            EXPECT_EQ(keysDone, 0u);
            EXPECT_EQ(recs, 0u);
        }
        return result;
    };
    EXPECT_EQ(call(cur, 4, 4, keys), DBIERR_NONE);
    EXPECT_EQ(call(nullptr, 4, 4, keys), DBIERR_INVALIDHNDL);
    EXPECT_EQ(call(cur, 0, 4, keys), DBIERR_INVALIDFIELD);
    EXPECT_EQ(call(cur, 5, 4, keys), DBIERR_INVALIDFIELD);
    EXPECT_EQ(call(named, 1, 4, keys), DBIERR_INVALIDFIELD); // a text key
    EXPECT_EQ(call(plain, 1, 4, keys), DBIERR_NOCURRINDEX);
    EXPECT_EQ(call(cur, 4, 0, keys), DBIERR_INVALIDPARAM); // not even the first key fits
    EXPECT_EQ(call(cur, 4, 4, nullptr), DBIERR_INVALIDPARAM);
    uint32_t keysDone = 0;
    EXPECT_EQ(
        Dbi().DbiGetRecordsForKeys(cur, 2, keys, 4, 4, buffers.data(), keyOf.data(), nullptr, &keysDone),
        DBIERR_INVALIDPARAM);
}
