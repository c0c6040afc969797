// Listing a real folder: which files count, and the version read from the executables in it.
#include "utl/sysinfo/FileListing.h"
#include "PeImageBuilder.h"
#include "tests/support/TempFolder.h"
#include "utl/sysinfo/LinuxFactSource.h"
#include "utl/sysinfo/SysInfoGather.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>

using namespace sysinfo;
using testing::ElementsAre;

namespace {

void WriteBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    zztest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace

TEST(FileListing, PlainMatchingFilesWithTheirVersionSizeAndTime)
{
    zztest::TempFolder folder;
    const auto exe = zztest::BuildPeImage();
    WriteBytes(folder / "VALMOR.EXE", exe);
    auto damaged = exe;
    damaged.resize(exe.size() - 10);
    WriteBytes(folder / "broken.dll", damaged);
    zztest::WriteFile(folder / "readme.txt", "not listed");
    zztest::WriteFile(folder / "MZ.dll", "MZ but nothing more");
    zztest::WriteFile(folder / ".hidden.exe", "hidden");
    std::filesystem::create_directory(folder / "folder.exe");
    std::filesystem::create_symlink(folder / "VALMOR.EXE", folder / "link.exe");
    const utimbuf times { 1709820309, 1709820309 };
    ASSERT_EQ(utime((folder / "VALMOR.EXE").c_str(), &times), 0);

    auto files = ListFolderFiles(folder.Path(), { { "*.exe", "*.dll" }, false });
    std::sort(
        files.begin(), files.end(), [](const FileFacts &a, const FileFacts &b) { return a.name < b.name; });
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "MZ.dll");
    EXPECT_EQ(files[0].version, "");
    EXPECT_EQ(files[1].name, "VALMOR.EXE");
    EXPECT_EQ(files[1].version, "1.00.076");
    EXPECT_EQ(files[1].size, exe.size());
    EXPECT_EQ(files[1].modified.time_since_epoch().count(), 1709820309);
    EXPECT_EQ(files[2].name, "broken.dll");
    EXPECT_EQ(files[2].version, "");

    EXPECT_TRUE(ListFolderFiles(folder / "missing", { { "*.exe" }, false }).empty());
}

TEST(FileListing, WildcardsIgnoreCase)
{
    struct Case {
        const char *name;
        const char *pattern;
        bool matches;
    };
    const Case cases[] = {
        { "VALMOR.EXE", "*.exe", true },
        { "valmor.exe", "*.exe", true },
        { "valmor.exe.bak", "*.exe", false },
        { "exe", "*.exe", false },
        { ".exe", "*.exe", true },
        { "libc.so.6", "*.so*", true },
        { "libc.so", "*.so*", true },
        { "libcso", "*.so*", false },
        { "a.b", "?.b", true },
        { "ab.b", "?.b", false },
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(LinuxFactSource, TheSystemLibrariesAreThoseOfTheCLibrarysFolder)
{
    LinuxFactSource source;
    const std::string folder = source.SystemLibraryFolder();
    ASSERT_FALSE(folder.empty());
    const auto files = source.ListFiles(folder, { { "*.so*" }, false });
    const bool hasLibc = std::any_of(files.begin(), files.end(),
        [](const FileFacts &f) { return f.name.rfind("libc.so", 0) == 0 || f.name.rfind("libc-", 0) == 0; });
    EXPECT_TRUE(hasLibc) << folder;
}

TEST(LinuxFactSource, TheFactsOfThisMachine)
{
    LinuxFactSource source;
    const SystemFacts facts = source.System();
    EXPECT_EQ(facts.kernelName, "Linux");
    EXPECT_GT(facts.versionMajor, 2);
    EXPECT_GE(facts.processorCount, 1u);
    EXPECT_GT(facts.totalPhysicalKb, 0u);
    EXPECT_LE(facts.availablePhysicalKb, facts.totalPhysicalKb);
    EXPECT_LE(facts.freeSwapKb, facts.totalSwapKb);
    EXPECT_TRUE(std::any_of(
        facts.drives.begin(), facts.drives.end(), [](const DriveFacts &d) { return d.mountPoint == "/"; }));
    EXPECT_TRUE(std::none_of(facts.drives.begin(), facts.drives.end(),
        [](const DriveFacts &d) { return d.mountPoint == "/proc" || d.mountPoint.rfind("/sys", 0) == 0; }));
    EXPECT_EQ(facts.libraryFolder, source.SystemLibraryFolder());
}

// The maker's programs and libraries on Linux: Windows ones by name, Linux programs by what they
// are (an executable ELF file), libraries by name.
TEST(FileListing, TheMakersFilesAreWindowsAndLinuxProgramsAndLibraries)
{
    zztest::TempFolder folder;
    WriteBytes(folder / "VALMOR.EXE", zztest::BuildPeImage());
    std::filesystem::copy_file("/proc/self/exe", folder / "zizoridev");
    std::filesystem::copy_file("/proc/self/exe", folder / "libzizoridev-window.so");
    std::filesystem::copy_file("/proc/self/exe", folder / "libidapi32.so.1");
    std::filesystem::copy_file("/proc/self/exe", folder / "not-executable");
    ASSERT_EQ(chmod((folder / "not-executable").c_str(), 0644), 0);
    zztest::WriteFile(folder / "start.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod((folder / "start.sh").c_str(), 0755), 0);
    zztest::WriteFile(folder / "vkl.INI", "[Main]\n");

    auto files = ListFolderFiles(folder.Path(), MakersFiles());
    std::vector<std::string> names;
    for (const FileFacts &file : files)
        names.push_back(file.name);
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("VALMOR.EXE", "libidapi32.so.1", "libzizoridev-window.so", "zizoridev"));
}
