// The engine's saved orderings: reused for the very version of a table they were computed
// from, never for another one, and ignored when damaged.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "EngineLibrary.h"
#include "engine/OwnFile.h"

using namespace enginetest;
using pxwriter::Bytes;

namespace {

// Large enough to be read on demand, which is when orderings are saved.
constexpr int kRows = 4300;

// Ids 1..kRows; titles that sort the ids ascending (or descending when `reversed`).
void WriteTitles(const std::string &path, bool reversed)
{
    std::vector<pxwriter::Row> rows;
    for (int i = 1; i <= kRows; ++i) {
        const int rank = reversed ? kRows + 1 - i : i;
        char title[16];
        std::snprintf(title, sizeof title, "t%05d", rank);
        rows.push_back({ int64_t { i }, Bytes { title } });
    }
    WriteTable(path, { { "Id", 'I', 4 }, { "Title", 'A', 60 } }, rows);
}

std::vector<int32_t> Ascending()
{
    std::vector<int32_t> ids;
    for (int i = 1; i <= kRows; ++i)
        ids.push_back(i);
    return ids;
}

std::vector<int32_t> Descending()
{
    std::vector<int32_t> ids = Ascending();
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The ids in title order, in a session of their own (which saves what it computed at its end).
std::vector<int32_t> IdsByTitle(const zztest::TempFolder &folder)
{
    Session s(folder.Path());
    hDBICur cur = s.Open("t.db");
    IDXDesc title = IndexOn("Title", { 2 }, true);
    const DBIResult added = Dbi().DbiAddIndex(s.Db(), cur, "", nullptr, &title, nullptr);
    EXPECT_TRUE(added == DBIERR_NONE || added == DBIERR_INDEXEXISTS) << added;
    EXPECT_EQ(Dbi().DbiSwitchToIndex(&cur, "Title", nullptr, 0, 0), DBIERR_NONE);
    return ReadInts(cur, 1);
}

ino_t InodeOf(const std::filesystem::path &path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Replaces the file's bytes, keeping its size and giving it back its modification time;
// in place (same inode) or by renaming a new file over it.
void RewriteKeepingSizeAndTime(const std::filesystem::path &path, const std::string &bytes, bool inPlace)
{
    struct stat before { };
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size));
    const std::filesystem::path target = inPlace ? path : std::filesystem::path(path.string() + ".new");
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
    if (!inPlace)
        std::filesystem::rename(target, path);
}

void ChangeByte(const std::filesystem::path &path, std::size_t at)
{
    std::string bytes = zztest::ReadFile(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    zztest::WriteFile(path, bytes);
}

} // namespace

TEST(EngineSavedOrderings, UsedForTheirOwnVersionOnly)
{
    struct Case {
        const char *name;
        std::function<void(const zztest::TempFolder &)> change;
        bool tableChanged;
    };
    const auto newTable = [](const zztest::TempFolder &folder) {
        WriteTitles((folder / "other.db").string(), true);
        return zztest::ReadFile(folder / "other.db");
    };
    const std::vector<Case> cases = {
        { "table rewritten in place, same size and modification time",
            [&](const zztest::TempFolder &f) { RewriteKeepingSizeAndTime(f / "t.db", newTable(f), true); },
            true },
        { "table replaced, same size and modification time",
            [&](const zztest::TempFolder &f) { RewriteKeepingSizeAndTime(f / "t.db", newTable(f), false); },
            true },
        { "saved file cut short",
            [](const zztest::TempFolder &f) {
                std::filesystem::resize_file(
                    f / "t.db.zzorder", std::filesystem::file_size(f / "t.db.zzorder") / 2);
            },
            false },
        { "saved file with one byte changed",
            [](const zztest::TempFolder &f) {
                ChangeByte(f / "t.db.zzorder", std::filesystem::file_size(f / "t.db.zzorder") / 2);
            },
            false },
        { "saved file with a byte added at its end",
            [](const zztest::TempFolder &f) {
                std::ofstream(f / "t.db.zzorder", std::ios::binary | std::ios::app).put('\0');
            },
            false },
        { "saved file of another kind",
            [](const zztest::TempFolder &f) { zztest::WriteFile(f / "t.db.zzorder", "ZZORDER\nnonsense"); },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zztest::TempFolder folder;
        WriteTitles((folder / "t.db").string(), false);
        ASSERT_GT(std::filesystem::file_size(folder / "t.db"), 256u * 1024u);
        // Orderings of a table changed a moment ago are not saved: its times might not yet tell
        // a change in the same tick of a coarse file-system clock apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));

        EXPECT_EQ(IdsByTitle(folder), Ascending());
        ASSERT_TRUE(std::filesystem::exists(folder / "t.db.zzorder"));
        // The next session takes them as they are: it has nothing new to save.
        const ino_t saved = InodeOf(folder / "t.db.zzorder");
        EXPECT_EQ(IdsByTitle(folder), Ascending());
        EXPECT_EQ(InodeOf(folder / "t.db.zzorder"), saved);

        c.change(folder);
        EXPECT_EQ(IdsByTitle(folder), c.tableChanged ? Descending() : Ascending());
    }
}

// Saved record places are checked against the table's blocks before they are used, whatever
// the checksum says: a place off a record's boundary, on a block's header, or running past the
// end of its block makes the whole saved file ignored.
TEST(EngineSavedOrderings, RecordPlacesOutsideTheirBlocksAreRefused)
{
    constexpr std::size_t kRecordSize = 64; // Id and Title
    constexpr std::size_t kPlacesAt = 8 + 4 + 4 + 5 * 8 + 4; // magic, revision, mark, identity, count
    struct Case {
        const char *name;
        // Changes the places; `next` is the first record of the second block.
        std::function<void(std::vector<uint32_t> &, std::size_t next)> change;
    };
    const Case cases[] = {
        { "a record one byte off", [](auto &places, std::size_t) { places[1] += 1; } },
        { "the first record at the start of the file", [](auto &places, std::size_t) { places[0] = 0; } },
        { "a record on its block's header", [](auto &places, std::size_t next) { places[next] -= 6; } },
        { "a record running past the end of its block",
            [](auto &places, std::size_t next) {
                places[next] = places[next - 1] + static_cast<uint32_t>(kRecordSize);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zztest::TempFolder folder;
        WriteTitles((folder / "t.db").string(), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(IdsByTitle(folder), Ascending());

        const std::filesystem::path saved = folder / "t.db.zzorder";
        std::string bytes = zztest::ReadFile(saved);
        ASSERT_GT(bytes.size(), kPlacesAt + kRows * 4 + 8);
        std::vector<uint32_t> places(kRows);
        std::memcpy(places.data(), bytes.data() + kPlacesAt, kRows * 4);
        std::size_t next = 1;
        while (next < places.size() && places[next] == places[next - 1] + kRecordSize)
            ++next;
        ASSERT_LT(next, places.size());
        c.change(places, next);
        std::memcpy(bytes.data() + kPlacesAt, places.data(), kRows * 4);
        const uint64_t sum
            = engine::OwnFileChecksum(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size() - 8);
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
        zztest::WriteFile(saved, bytes);

        EXPECT_EQ(IdsByTitle(folder), Ascending());
    }
}

TEST(EngineSavedOrderings, WhatElseHoldsTheirNameIsLeftAlone)
{
    zztest::TempFolder folder;
    WriteTitles((folder / "t.db").string(), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    zztest::WriteFile(folder / "elsewhere.txt", "not the engine's");
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "t.db.zzorder");

    EXPECT_EQ(IdsByTitle(folder), Ascending());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "t.db.zzorder"));
    EXPECT_EQ(zztest::ReadFile(folder / "elsewhere.txt"), "not the engine's");
}
