#include "SettingsTestKeys.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "app/settings/DatabaseFolder.h"
#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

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
