/*
 * Tests the box file tool from outside: it runs as a child process with fixtures in a temporary
 * folder, and its exit code, messages and output file are checked. What it writes is read back
 * with WBoxID, so writer and reader are held to the same format. The last test reads a ready-made
 * box file and runs no tool.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "utl/WBoxID.h"

#include <gtest/gtest.h>

namespace {

using zztest::RunProgram;
using zztest::TempFolder;
using zztest::WriteFile;

TEST(BoxIdTool, WritesADescriptionWithItsNoticesAndDumpsIt)
{
    TempFolder folder;
    // Only Licence is listed under JoinLines, so the other two notices must keep their line
    // breaks. The notice paths are relative to the folder of box.ini, not to the test's working
    // directory.
    WriteFile(folder / "box.ini",
        "[Box]\nVersion=2\nName=Test Box\nSubkey=Product\\2.0\nRecord=a,b,c,d\n"
        "Copyright=notices/c.txt\nCredits=notices/cr.txt\nLicence=notices/l.txt\nJoinLines=Licence\n");
    std::filesystem::create_directory(folder / "notices");
    WriteFile(folder / "notices/c.txt", "(C) 2026\nus\n");
    WriteFile(folder / "notices/cr.txt", "centred\nlines\n");
    WriteFile(folder / "notices/l.txt", "Licence text\nwrapped here.\n\nSecond\r\nparagraph.\n");

    const auto written = RunProgram(ZZ_BOXID_TOOL,
        { "write", "--description", (folder / "box.ini").string(), "--version", "1",
            (folder / "box.id").string() });
    ASSERT_EQ(written.exitCode, 0) << written.err;

    WBoxID box;
    ASSERT_TRUE(box.ParseBoxFile((folder / "box.id").string()));
    EXPECT_EQ(box.Version(), 1); // the option overrides the description
    EXPECT_EQ(box.BoxName(), "Test Box");
    EXPECT_EQ(box.RegistrySubkey(), "Product\\2.0");
    EXPECT_EQ(box.Record4(), "a,b,c,d");
    EXPECT_EQ(box.CopyrightText(), "(C) 2026\nus\n");
    EXPECT_EQ(box.CreditsText(), "centred\nlines\n");
    // Single line ends, LF or CRLF, became spaces, the blank line still separates the paragraphs,
    // and the final newline is gone.
    EXPECT_EQ(box.LicenceText(), "Licence text wrapped here.\n\nSecond paragraph.");

    const auto dumped = RunProgram(ZZ_BOXID_TOOL, { "dump", (folder / "box.id").string() });
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_NE(dumped.out.find("name: Test Box\n"), std::string::npos) << dumped.out;
}

TEST(BoxIdTool, RefusesWhatCannotBeWritten)
{
    TempFolder folder;
    // "a,b" has one comma where the tool demands three.
    const auto badRecord
        = RunProgram(ZZ_BOXID_TOOL, { "write", "--record", "a,b", (folder / "box.id").string() });
    EXPECT_EQ(badRecord.exitCode, 1);
    EXPECT_NE(badRecord.err.find("three commas"), std::string::npos);
    const auto missingNotice = RunProgram(ZZ_BOXID_TOOL,
        { "write", "--licence", (folder / "none.txt").string(), (folder / "box.id").string() });
    EXPECT_EQ(missingNotice.exitCode, 1);
    // Checked after both failures above: neither may leave a box file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "box.id"));
    // Two notices of 10 MB make a file the program would refuse to read.
    WriteFile(folder / "big.txt", std::string(10'000'000, 'n'));
    // Each notice alone stays at 10,000,000 bytes; it is their sum that has to trip the limit. The
    // refusal must again leave no file.
    const auto tooLarge = RunProgram(ZZ_BOXID_TOOL,
        { "write", "--copyright", (folder / "big.txt").string(), "--licence", (folder / "big.txt").string(),
            (folder / "box.id").string() });
    EXPECT_EQ(tooLarge.exitCode, 1);
    EXPECT_NE(tooLarge.err.find("larger than"), std::string::npos) << tooLarge.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "box.id"));
    // The dump command must refuse a file with this first line and mention the version in its
    // message.
    WriteFile(folder / "bad.id", "BOXID-7\r\n");
    const auto rejected = RunProgram(ZZ_BOXID_TOOL, { "dump", (folder / "bad.id").string() });
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_NE(rejected.err.find("version"), std::string::npos);
}

// The box file the build makes for the program folder carries the project's real notices.
TEST(BoxIdTool, TheProgramsBoxFileHoldsTheProjectsNotices)
{
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxFile(ZZ_PROGRAM_BOX_ID)) << BoxFileErrorText(box.LastError());
    EXPECT_EQ(box.BoxName(), "Valmor Zizoridev");
    EXPECT_EQ(box.RegistrySubkey(), "Zizoridev\\1.0");
    EXPECT_NE(box.CopyrightText().find("Copyright (C) 2026 the Zizoridev developers"), std::string::npos);
    EXPECT_NE(box.CreditsText().find("Qt 6"), std::string::npos);
    EXPECT_NE(box.CreditsText().find("pxlib"), std::string::npos);
    // The blank lines in the expected text show that paragraph breaks survive.
    EXPECT_TRUE(
        box.LicenceText().starts_with("MIT License\n\nCopyright (C) 2026 the Zizoridev developers\n\n"));
    // In the usual layout of the MIT text a line ends inside this phrase, so finding it whole
    // shows that the lines were joined.
    EXPECT_NE(box.LicenceText().find("to any person obtaining a copy of this software and associated"),
        std::string::npos);
}

} // namespace
