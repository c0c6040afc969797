#include "SettingsTestKeys.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "app/settings/DatabaseFolder.h"
#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SettingsDatabaseFolder, RelativePathsJoinTheProgramFolderAndAbsoluteOnesStandAsTheyAre)
{
    const struct {
        const char *dbPath;
        const char *folder;
    } cases[] = {
        { "custom", "/opt/valmor/custom" },
        { "family/kinloom", "/opt/valmor/family/kinloom" },
        { "..\\kinloom\\custom", "/opt/valmor/../kinloom/custom" },
        { "/home/me/kinloom", "/home/me/kinloom" },
        { "\\\\home\\me", "//home/me" },
        { "C:\\Kinloom\\custom", "/Kinloom/custom" },
        { "d:/kinloom", "/kinloom" },
        { "C:", "/" },
        // Not a drive: a folder whose name holds a colon.
        { "C:kinloom", "/opt/valmor/C:kinloom" },
        { "1:/kinloom", "/opt/valmor/1:/kinloom" },
    };
    zztest::TempFolder folder;
    const std::string path = (folder / "vkl.INI").string();
    for (const auto &c : cases) {
        zztest::WriteFile(path, std::string("[Main]\r\nDBPath=") + c.dbPath + "\r\n");
        SettingsFile settings(path, TestKeyNames());
        EXPECT_EQ(DatabaseFolder(settings, "/opt/valmor/"), c.folder) << c.dbPath;
        // The setting itself is never rewritten.
        EXPECT_EQ(zztest::ReadFile(path), std::string("[Main]\r\nDBPath=") + c.dbPath + "\r\n");
    }
}

} // namespace

namespace {

// A Wine prefix as Wine lays it out: drive links in dosdevices, C: its own drive_c, and Kinloom
// installed on C:.
struct WinePrefixTree {
    WinePrefixTree()
    {
        std::filesystem::create_directories(prefix / "drive_c/Program Files/Kinloom");
        std::filesystem::create_directories(prefix / "dosdevices");
        std::filesystem::create_directories(root / "data/family");
        std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
        std::filesystem::create_directory_symlink(root / "data", prefix / "dosdevices/e:");
    }
    std::string ProgramFolder() const { return (prefix / "drive_c/Program Files/Kinloom").string() + "/"; }

    zztest::TempFolder root;
    std::filesystem::path prefix = root / "wine";
};

TEST(SettingsDatabaseFolder, InsideAWinePrefixDrivesAreThePrefixsDrives)
{
    WinePrefixTree tree;
    const std::string prefix = tree.prefix.string();
    const struct {
        const char *dbPath;
        std::string folder;
    } cases[] = {
        { "C:\\Kinloom\\custom", prefix + "/dosdevices/c:/Kinloom/custom" },
        { "e:\\family", prefix + "/dosdevices/e:/family" },
        { "C:", prefix + "/dosdevices/c:/" },
        // A drive the prefix does not map stays a drive of the prefix: there is no such folder.
        { "Q:\\gone", prefix + "/dosdevices/q:/gone" },
        { "custom", tree.ProgramFolder() + "custom" },
        { "/home/me/kinloom", "/home/me/kinloom" },
    };
    const std::string path = (tree.root / "vkl.INI").string();
    for (const auto &c : cases) {
        zztest::WriteFile(path, std::string("[Main]\r\nDBPath=") + c.dbPath + "\r\n");
        SettingsFile settings(path, TestKeyNames());
        EXPECT_EQ(DatabaseFolder(settings, tree.ProgramFolder()), c.folder) << c.dbPath;
    }
    // The links lead where Wine's drives are.
    EXPECT_EQ(std::filesystem::canonical(prefix + "/dosdevices/c:/Program Files"),
        std::filesystem::canonical(tree.prefix / "drive_c/Program Files"));
    EXPECT_EQ(std::filesystem::canonical(prefix + "/dosdevices/e:/family"),
        std::filesystem::canonical(tree.root / "data/family"));

    // Outside a prefix (a folder beside it) a drive is the root, as everywhere else.
    std::filesystem::create_directories(tree.root / "elsewhere");
    zztest::WriteFile(path, "[Main]\r\nDBPath=C:\\Kinloom\r\n");
    SettingsFile settings(path, TestKeyNames());
    EXPECT_EQ(DatabaseFolder(settings, (tree.root / "elsewhere").string() + "/"), "/Kinloom");
}

} // namespace
