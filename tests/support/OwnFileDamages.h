#pragma once

// Damage done to one of the program's own saved files beside a table (a digest: a magic, the
// revision in the byte after it, a checksum in its last eight bytes), for the tests that show it
// is refused and the table answers instead.

#include "engine/OwnFile.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zztest {

struct OwnFileDamage {
    const char *name;
    std::function<void(const std::filesystem::path &file, const std::filesystem::path &folder)> apply;
    bool replaced; // a run that reads the table whole puts a good file in its place
};

// The file's bytes changed by `edit` and written back as a new file.
inline void RewriteOwnFile(
    const std::filesystem::path &file, const std::function<void(std::vector<uint8_t> &)> &edit)
{
    const std::string text = ReadFile(file);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    edit(bytes);
    std::filesystem::remove(file);
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

// What every such file must survive: cut short, a byte changed, emptied, another revision with a
// checksum that fits it, and something else than a regular file under its name (a link to a
// good copy, a FIFO, a folder), which is then left as it is.
inline std::vector<OwnFileDamage> CommonOwnFileDamages()
{
    namespace fs = std::filesystem;
    return {
        { "cut short", [](const fs::path &f, const fs::path &) { fs::resize_file(f, fs::file_size(f) / 2); },
            true },
        { "a byte changed",
            [](const fs::path &f, const fs::path &) {
                RewriteOwnFile(f, [](std::vector<uint8_t> &b) { b[b.size() / 2] ^= 0x20; });
            },
            true },
        { "empty", [](const fs::path &f, const fs::path &) { fs::resize_file(f, 0); }, true },
        { "of another revision",
            [](const fs::path &f, const fs::path &) {
                RewriteOwnFile(f, [](std::vector<uint8_t> &b) {
                    b[8] += 1; // the revision, right after the magic
                    const uint64_t sum = engine::OwnFileChecksum(b.data(), b.size() - 8);
                    std::memcpy(b.data() + b.size() - 8, &sum, sizeof sum);
                });
            },
            true },
        { "a link to a good copy",
            [](const fs::path &f, const fs::path &folder) {
                fs::rename(f, folder / "elsewhere");
                fs::create_symlink(folder / "elsewhere", f);
            },
            false },
        { "a FIFO",
            [](const fs::path &f, const fs::path &) {
                fs::remove(f);
                ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
            },
            false },
        { "a folder",
            [](const fs::path &f, const fs::path &) {
                fs::remove(f);
                fs::create_directory(f);
            },
            false },
    };
}

} // namespace zztest
