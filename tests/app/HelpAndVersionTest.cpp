/*
 * Runs the staged program with its help and version options and checks exit code, both output
 * streams and the files left in the stage folder.
 */
#include "StagedProgramTest.h"

#include "app/ListOptions.h"
#include "utl/BoxFileFormat.h"

#include <filesystem>
#include <string>

namespace {

using HelpAndVersion = StagedProgramTest;

} // namespace

// Asking how to use the program runs nothing of it: the last run's log stays as it was and the
// settings are not read or written.
TEST_F(HelpAndVersion, PrintOnStandardOutputAndTouchNothing)
{
    zztest::WriteFile(stage / "vkllog.txt", "the last run's log\n");
    // The third list shows that help wins over a listing asked for before it and an unknown option
    // after it.
    for (const std::vector<std::string> &arguments :
        { std::vector<std::string> { "--help" }, { "--version" }, { "--list", "--help", "--bogus" } }) {
        const zztest::ProgramResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.front();
        EXPECT_EQ(result.err, "") << arguments.front();
        EXPECT_FALSE(result.out.empty()) << arguments.front();
    }
    EXPECT_EQ(Run({ "--help" }).out, HelpText());
    EXPECT_EQ(zztest::ReadFile(stage / "vkllog.txt"), "the last run's log\n");
    EXPECT_FALSE(std::filesystem::exists(stage / "vkl.INI"));
}

TEST_F(HelpAndVersion, VersionComesFromTheBoxFileOrTheBuild)
{
    // This run must come before box.id is written below: without that file the build's own name
    // and version are printed.
    EXPECT_EQ(
        Run({ "--version" }).out, std::string("zizoridev (Valmor Zizoridev) ") + ZZ_PROJECT_VERSION + "\n");

    BoxFile::Contents contents;
    contents.boxName = "Valmor Zizoridev Home";
    // Only the second comma-separated field, 2.01.100, reaches the output.
    contents.record4 = "Zizoridev,2.01.100,2027,Linux";
    contents.copyrightText = "Valmor Zizoridev\n\nCopyright (C) 2027 the developers\n\nMore words.\n";
    contents.licenceText = "MIT License\n\nPermission is hereby granted.";
    zztest::WriteFile(stage / "box.id", BoxFile::Write(contents).value());
    EXPECT_EQ(Run({ "--version" }).out,
        "zizoridev (Valmor Zizoridev Home) 2.01.100\n"
        "Copyright (C) 2027 the developers\n"
        "MIT License: the full text is in the About box's notices.\n");
}
