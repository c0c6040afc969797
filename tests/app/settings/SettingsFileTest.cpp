#include "SettingsTestKeys.h"
#include "TestFolder.h"

#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

class SettingsMain : public testing::Test {
protected:
    TestFolder folder;
    std::string path = folder.File("vkl.INI");
    SettingsFile settings { path, TestKeyNames() };
};

TEST_F(SettingsMain, KeysAreAddressedByTheirIndexInSectionMain)
{
    TestFolder::Write(path,
        "[Other]\nDBPath=wrong\n[main]\ndbpath=family\nLaunch=FamilyTree\n"
        "LaunchExe=/opt/cardloft/run --fast\n");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::DBPath), "family");
    EXPECT_EQ(settings.GetMainSetting(9), "family");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::Launch), "FamilyTree");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::LaunchExe), "/opt/cardloft/run --fast");
    EXPECT_EQ(settings.GetMainSetting(SettingKey::SizeRem), "");

    ASSERT_TRUE(settings.PutMainSetting(SettingKey::SizeRem, "1,2,3,4,0"));
    EXPECT_EQ(TestFolder::Read(path),
        "[Other]\nDBPath=wrong\n[main]\ndbpath=family\nLaunch=FamilyTree\n"
        "LaunchExe=/opt/cardloft/run --fast\nSizeRem=1,2,3,4,0\n");
}

TEST_F(SettingsMain, IndexOutsideTheTableGivesEmptyAndWritesNothing)
{
    TestFolder::Write(path, "[Main]\nDBPath=x\n");
    for (const int index : { -1, 15, 1000 }) {
        EXPECT_EQ(settings.GetMainSetting(index), "") << index;
        EXPECT_FALSE(settings.PutMainSetting(index, "y")) << index;
    }
    EXPECT_EQ(TestFolder::Read(path), "[Main]\nDBPath=x\n");
}

TEST_F(SettingsMain, EmptyKeyNameNamesNoKey)
{
    SettingsFile::KeyNames names = TestKeyNames();
    names[9] = "";
    SettingsFile broken(path, names);
    TestFolder::Write(path, "[Main]\n=x\n");
    EXPECT_EQ(broken.GetMainSetting(SettingKey::DBPath), "");
    EXPECT_FALSE(broken.PutMainSetting(SettingKey::DBPath, "custom"));
    EXPECT_EQ(TestFolder::Read(path), "[Main]\n=x\n");
}

TEST_F(SettingsMain, ReadOnlySettingsAreNeverWritten)
{
    settings.SetReadOnly(true);
    EXPECT_FALSE(settings.PutMainSetting(SettingKey::DBPath, "custom"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
