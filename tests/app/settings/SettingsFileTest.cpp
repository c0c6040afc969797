/*
 * Checks reading and writing of settings by number: the index picks a name from a table, and that
 * key is sought in section Main of an INI file. The tests compare the values read and the file's
 * whole text, so a stray change to another line fails too.
 */
#include "SettingsTestKeys.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

class SettingsMain : public testing::Test {
protected:
    zztest::TempFolder folder;
    std::string path = (folder / "vkl.INI").string();
    // Must stay below path, which its initializer reads: members are built in the order of
    // declaration.
    SettingsFile settings { path, TestKeyNames() };
};

TEST_F(SettingsMain, KeysAreAddressedByTheirIndexInSectionMain)
{
    zztest::WriteFile(path,
        "[Other]\nDBPath=wrong\n[main]\ndbpath=family\nLaunch=FamilyTree\n"
        "LaunchExe=/opt/cardloft/run --fast\n");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::DBPath), "family");
    // DBPath is the tenth name of the table, index 9 counted from 0.
    EXPECT_EQ(settings.GetMainSetting(9), "family");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::Launch), "FamilyTree");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::LaunchExe), "/opt/cardloft/run --fast");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::SizeRem), "");

    ASSERT_TRUE(settings.PutMainSetting(SettingKey::SizeRem, "1,2,3,4,0"));
    EXPECT_EQ(zztest::ReadFile(path),
        "[Other]\nDBPath=wrong\n[main]\ndbpath=family\nLaunch=FamilyTree\n"
        "LaunchExe=/opt/cardloft/run --fast\nSizeRem=1,2,3,4,0\n");
}

TEST_F(SettingsMain, IndexOutsideTheTableGivesEmptyAndWritesNothing)
{
    zztest::WriteFile(path, "[Main]\nDBPath=x\n");
    // The table has 15 names, so 14 is the last index and 15 the first one outside.
    for (const int index : { -1, 15, 1000 }) {
        EXPECT_EQ(settings.GetMainSetting(index), "") << index;
        EXPECT_FALSE(settings.PutMainSetting(index, "y")) << index;
    }
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\nDBPath=x\n");
}

TEST_F(SettingsMain, EmptyKeyNameNamesNoKey)
{
    SettingsFile::KeyNames names = TestKeyNames();
    names[9] = "";
    SettingsFile broken(path, names);
    // A line with nothing before the equals sign is the one an empty name could match.
    zztest::WriteFile(path, "[Main]\n=x\n");
    EXPECT_EQ(broken.GetMainSetting(SettingKey::DBPath), "");
    EXPECT_FALSE(broken.PutMainSetting(SettingKey::DBPath, "custom"));
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\n=x\n");
}

TEST_F(SettingsMain, ReadOnlySettingsAreNeverWritten)
{
    settings.SetReadOnly(true);
    EXPECT_FALSE(settings.PutMainSetting(SettingKey::DBPath, "custom"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
