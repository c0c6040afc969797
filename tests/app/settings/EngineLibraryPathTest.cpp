/*
 * Checks the search for a library file through a semicolon-separated folder list, and the reading
 * of that list from a registry store. The fixture lays out real folders on disk, some holding a
 * file of the library's name and some not, and the tests build their lists from those paths.
 * Expected paths are the list entry, a slash and the file name, so a comparison covers the joining
 * as well as the choice of folder. The last test chains both functions, passing the list from
 * parsed registry text to the search.
 */
#include "TestFolder.h"

#include "app/settings/EngineLibraryPath.h"
#include "app/settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char *Library = "libidapi32.so";

class SettingsEnginePath : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : { "one", "two", "three", "with space ", "dironly" })
            std::filesystem::create_directory(folder.Path() / name);
        TestFolder::Write(Dir("two") + "/" + Library, "library");
        TestFolder::Write(Dir("three") + "/" + Library, "library");
        TestFolder::Write(Dir("with space ") + "/" + Library, "library");
        // A folder of the library's name is not the library.
        std::filesystem::create_directory(folder.Path() / "dironly" / Library);
    }

    std::string Dir(const char *name) const { return folder.File(name); }
    // Wrapped in an optional so that it compares directly with the result of FindEngineLibrary.
    std::optional<std::string> Found(const char *name) const { return Dir(name) + "/" + Library; }

    TestFolder folder;
};

TEST_F(SettingsEnginePath, FirstFolderHoldingTheFileWins)
{
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";" + Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary(Dir("three") + ";" + Dir("two"), Library), Found("three"));
    EXPECT_EQ(FindEngineLibrary(Dir("two"), Library), Found("two"));
    // The trailing blanks follow "three", the only folder here with the library; left on its name,
    // they would make the search miss it.
    EXPECT_EQ(FindEngineLibrary("  \t" + Dir("one") + ";" + Dir("three") + " \r\n", Library), Found("three"));
    EXPECT_EQ(FindEngineLibrary(Dir("dironly") + ";" + Dir("two"), Library), Found("two"));
    // The slash ending the entry is kept and another is added, so the path holds two.
    EXPECT_EQ(FindEngineLibrary(Dir("two") + "/", Library), Dir("two") + "//" + Library);
}

TEST_F(SettingsEnginePath, NothingFound)
{
    for (const std::string &list : { std::string(""), std::string("   \t "), Dir("one"), Dir("one") + ";",
             Dir("dironly"), Dir("one") + ";" + folder.File("missing") }) {
        EXPECT_EQ(FindEngineLibrary(list, Library), std::nullopt) << list;
    }
    EXPECT_EQ(FindEngineLibrary(Dir("two"), ""), std::nullopt);
}

TEST_F(SettingsEnginePath, EmptyEntriesAreSkippedAndOthersTakenAsWritten)
{
    EXPECT_EQ(FindEngineLibrary(";" + Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";;  ;" + Dir("two") + ";", Library), Found("two"));
    // Only the whole list is trimmed: inner blanks belong to the folder names.
    EXPECT_EQ(FindEngineLibrary(Dir("one") + "; " + Dir("two"), Library), std::nullopt);
    // This blank stands before a semicolon, not at the end of the list, so it survives the
    // trimming.
    EXPECT_EQ(FindEngineLibrary(Dir("with space ") + ";" + Dir("two"), Library), Found("with space "));
    // The registry's value ends at a NUL.
    EXPECT_EQ(FindEngineLibrary(Dir("one") + std::string(1, '\0') + ";" + Dir("two"), Library), std::nullopt);
}

TEST_F(SettingsEnginePath, FolderListComesFromTheEngineKey)
{
    // The text spells the key with its root and in capitals; the lookups below leave out the root
    // and write Software, and must still match.
    const RegistryStore store = RegistryStore::Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\"
                                                     "Database Engine]\n\"DLLPATH\"=\""
        + Dir("one") + ";" + Dir("two") + "\"\n\"Number\"=dword:1\n");
    const std::string list = EngineFolderList(store, "Software\\Borland\\Database Engine", "DLLPATH");
    EXPECT_EQ(FindEngineLibrary(list, Library), Found("two"));
    // A number under the right name counts as no list, just like a missing key or an empty store.
    EXPECT_EQ(EngineFolderList(store, "Software\\Borland\\Database Engine", "Number"), "");
    EXPECT_EQ(EngineFolderList(store, "Software\\Other", "DLLPATH"), "");
    EXPECT_EQ(EngineFolderList(RegistryStore(), "Software\\Borland\\Database Engine", "DLLPATH"), "");
}

} // namespace
