/*
 * Checks a size-capped file read and a checksum that can be built up in pieces; the two tests
 * share no state. The read test puts one kind of filesystem object at a path, reads it, and
 * compares both the result code and the bytes left in the output. The checksum test compares a
 * piecewise sum with a single pass over the same buffer, then changes one bit.
 */
#include "engine/OwnFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using engine::OwnFileRead;

TEST(EngineOwnFile, ReadsOnlyARegularFileWithinItsCap)
{
    struct Case {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        OwnFileRead result;
        std::string bytes;
    };
    const Case cases[] = {
        { "a file", [](const auto &p) { zztest::WriteFile(p, "saved"); }, OwnFileRead::Read, "saved" },
        { "an empty file", [](const auto &p) { zztest::WriteFile(p, ""); }, OwnFileRead::Read, "" },
        { "a file at the cap", [](const auto &p) { zztest::WriteFile(p, std::string(16, 'x')); },
            OwnFileRead::Read, std::string(16, 'x') },
        { "a file over the cap", [](const auto &p) { zztest::WriteFile(p, std::string(17, 'x')); },
            OwnFileRead::Refused, "" },
        { "nothing", [](const auto &) {}, OwnFileRead::Missing, "" },
        { "a folder", [](const auto &p) { std::filesystem::create_directory(p); }, OwnFileRead::Refused, "" },
        { "a FIFO, which must not be waited on", [](const auto &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
            OwnFileRead::Refused, "" },
        { "a link to a file",
            [](const auto &p) {
                // The target is a regular file of 9 bytes, under the cap, so only the link itself
                // can cause the refusal.
                zztest::WriteFile(p.string() + ".target", "elsewhere");
                std::filesystem::create_symlink(p.string() + ".target", p);
            },
            OwnFileRead::Refused, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because all of them use the same file name.
        zztest::TempFolder folder;
        const std::filesystem::path path = folder / "t.db.own";
        c.make(path);
        // Starts non-empty, so the comparison below also shows that old bytes are dropped, even
        // when the file is missing or refused.
        std::vector<uint8_t> out { 1, 2, 3 };
        EXPECT_EQ(engine::ReadOwnFile(path.string(), 16, out), c.result);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
}

TEST(EngineOwnFile, AChecksumOverPiecesIsTheChecksumOfTheWhole)
{
    std::vector<uint8_t> bytes(100000);
    // The i / 251 term keeps the pattern from repeating every 256 bytes, as i * 7 alone would.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    // Sizes run 1, 4, 13, 40 and so on; the last piece is cut to the 55719 bytes that remain.
    engine::OwnFileChecksummer pieces;
    // Pieces of every size, from one byte to past the hash's internal blocks.
    for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, size = size * 3 + 1)
        pieces.Add(bytes.data() + at, std::min(size, bytes.size() - at));
    EXPECT_EQ(pieces.Value(), engine::OwnFileChecksum(bytes.data(), bytes.size()));
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_NE(pieces.Value(), engine::OwnFileChecksum(bytes.data(), bytes.size()));
}

} // namespace
