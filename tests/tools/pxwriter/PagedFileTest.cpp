// The page cache the table writer reaches its file through: it must read and leave the file exactly
// as plain reads and writes at the same places would, and report a file that refuses its bytes.
#include "tools/pxwriter/PagedFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

using pxwriter::PagedFile;

namespace {

// A file descriptor closed with the test.
struct Descriptor {
    explicit Descriptor(int opened)
        : fd(opened)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

} // namespace

// Random seeks, writes and reads over a file larger than the cache holds (so that pages are
// written back and read again, the first page among them, as pxlib's header is), with places
// past the end that leave holes; every read and the file at the end agree with a plain model.
TEST(PagedFile, AgreesWithPlainReadsAndWrites)
{
    zztest::TempFolder folder;
    const std::string start = "header of an existing file";
    zztest::WriteFile(folder / "f", start);
    Descriptor file(open((folder / "f").c_str(), O_RDWR));
    ASSERT_GE(file.fd, 0);

    std::string model = start;
    int64_t position = 0;
    PagedFile paged(file.fd, position);
    std::mt19937 random(25);
    auto pick = [&random](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    for (int step = 0; step < 4000; ++step) {
        switch (pick(0, 5)) {
        case 0: // the header again, as after every record
            ASSERT_EQ(paged.Seek(0, SEEK_SET), 0);
            position = 0;
            break;
        case 1: // anywhere up to some way past the end
            position = pick(0, static_cast<int64_t>(model.size()) + 70000);
            ASSERT_EQ(paged.Seek(position, SEEK_SET), 0);
            break;
        case 2: { // back or forth from here, or from the end
            const bool fromEnd = pick(0, 1) == 1;
            const int64_t base = fromEnd ? static_cast<int64_t>(model.size()) : position;
            const int64_t offset = pick(-base, 3000);
            ASSERT_EQ(paged.Seek(offset, fromEnd ? SEEK_END : SEEK_CUR), 0);
            position = base + offset;
            break;
        }
        case 3: { // a read, short at the end
            std::string got(static_cast<std::size_t>(pick(1, 150000)), '\x55');
            const std::size_t read = paged.Read(got.data(), got.size());
            const auto at = static_cast<std::size_t>(position);
            const std::size_t expected = at >= model.size() ? 0 : std::min(got.size(), model.size() - at);
            ASSERT_EQ(read, expected) << "step " << step;
            ASSERT_EQ(got.substr(0, read), model.substr(std::min(at, model.size()), read)) << "step " << step;
            position += static_cast<int64_t>(read);
            break;
        }
        default: { // a write of one byte, as pxlib fills a block, or of many
            const auto length = static_cast<std::size_t>(pick(0, 1) == 0 ? 1 : pick(1, 140000));
            std::string bytes(length, '\0');
            for (char &byte : bytes)
                byte = static_cast<char>(pick(1, 255));
            ASSERT_EQ(paged.Write(bytes.data(), length), length);
            const auto at = static_cast<std::size_t>(position);
            if (model.size() < at + length)
                model.resize(at + length, '\0');
            model.replace(at, length, bytes);
            position += static_cast<int64_t>(length);
            break;
        }
        }
        ASSERT_EQ(paged.Tell(), position);
    }
    ASSERT_TRUE(paged.Flush());
    EXPECT_FALSE(paged.Failed());
    EXPECT_GT(model.size(), 2u * 1024 * 1024);
    EXPECT_TRUE(zztest::ReadFile(folder / "f") == model);
}

TEST(PagedFile, RefusesAPlaceBeforeTheStartOrAnUnknownOrigin)
{
    zztest::TempFolder folder;
    zztest::WriteFile(folder / "f", "0123456789");
    Descriptor file(open((folder / "f").c_str(), O_RDWR));
    PagedFile paged(file.fd, 4);
    EXPECT_EQ(paged.Seek(-5, SEEK_CUR), -1);
    EXPECT_EQ(paged.Seek(-11, SEEK_END), -1);
    EXPECT_EQ(paged.Seek(INT64_MAX, SEEK_END), -1);
    EXPECT_EQ(paged.Seek(0, 7), -1);
    EXPECT_EQ(paged.Tell(), 4);
    char got[3] = {};
    ASSERT_EQ(paged.Read(got, 3), 3u);
    EXPECT_EQ(std::string(got, 3), "456");
}

// A full disk: the bytes cannot go back to the file, and the flush says so.
TEST(PagedFile, ReportsAFileThatRefusesItsBytes)
{
    Descriptor full(open("/dev/full", O_WRONLY));
    if (full.fd < 0)
        GTEST_SKIP() << "no /dev/full";
    PagedFile paged(full.fd, 0);
    const std::string bytes(100, 'x');
    EXPECT_EQ(paged.Write(bytes.data(), bytes.size()), bytes.size());
    EXPECT_FALSE(paged.Flush());
    EXPECT_TRUE(paged.Failed());
    EXPECT_EQ(paged.Write(bytes.data(), bytes.size()), 0u);

    // A file that cannot be read back (written only) fails the first read of a page it holds.
    zztest::TempFolder folder;
    zztest::WriteFile(folder / "f", bytes);
    Descriptor writeOnly(open((folder / "f").c_str(), O_WRONLY));
    PagedFile unreadable(writeOnly.fd, 0);
    char got[10] = {};
    EXPECT_EQ(unreadable.Read(got, sizeof got), 0u);
    EXPECT_TRUE(unreadable.Failed());
}
