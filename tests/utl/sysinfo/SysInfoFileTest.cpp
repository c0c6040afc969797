// The bytes of "sysinfo.txt", and writing it whole.
#include "utl/sysinfo/SysInfoFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace sysinfo;

TEST(SysInfoFile, BlocksOfNameUnderlineLinesAndTwoEmptyLines)
{
    // One character over the limit: the 261-character line is left out of the file, and the
    // 260-character line below it is written, so the expected text has no trace of the x's.
    const std::string longLine(261, 'x');
    const std::string longestLine(260, 'y');
    const std::string text = ComposeSysInfoFile({ { "System", { "Platform:\tLinux", longLine, longestLine } },
        { "Valmor EXEs & DLLs", { "File\tVersion\tDate\tSize" } }, { "Printing", {} } });
    // The underline is as long as its heading, six dashes for "System". A block without lines
    // still gets the empty line after the underline and the two closing ones, hence three bare
    // line ends after the Printing underline.
    EXPECT_EQ(text,
        "System\r\n------\r\n\r\nPlatform:\tLinux\r\n" + longestLine
            + "\r\n\r\n\r\n"
              "Valmor EXEs & DLLs\r\n------------------\r\n\r\nFile\tVersion\tDate\tSize\r\n\r\n\r\n"
              "Printing\r\n--------\r\n\r\n\r\n\r\n");
    // Lengths count characters, not bytes.
    const std::string accented = "\xc3\xa9" + std::string(259, 'z');
    // The accented letter takes two bytes, so this line has 261 bytes but 260 characters and has
    // to be kept.
    EXPECT_NE(ComposeSysInfoFile({ { "S", { accented } } }).find(accented), std::string::npos);
}

TEST(SysInfoFile, TheFileIsReplacedWholeOrNotAtAll)
{
    zztest::TempFolder folder;
    const std::string path = (folder / "sysinfo.txt").string();
    {
        WholeFileWriter file(path);
        ASSERT_TRUE(file.Open());
        // Longer than the second text, so bytes left over from it would show in the comparison
        // below.
        ASSERT_TRUE(file.Commit("first, and longer\r\n"));
    }
    {
        WholeFileWriter file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Commit("second\r\n"));
    }
    EXPECT_EQ(zztest::ReadFile(path), "second\r\n");
    {
        // Abandoned after opening: the old file stays as it was.
        WholeFileWriter file(path);
        ASSERT_TRUE(file.Open());
    }
    EXPECT_EQ(zztest::ReadFile(path), "second\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left

    WholeFileWriter missing((folder / "no such folder" / "sysinfo.txt").string());
    EXPECT_FALSE(missing.Open());
    // Commit after a failed Open must report failure too.
    EXPECT_FALSE(missing.Commit("x"));
}
