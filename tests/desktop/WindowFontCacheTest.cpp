// The window's saved font sizes: kept and read under their key only, never from a file that is
// not whole or not the user's own, and a key that follows what the sizes depend on.
#include "desktop/WindowFontCache.h"
#include "platform/OwnCacheFile.h"
#include "tests/support/TempFolder.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three sizes differ, so a reader that mixed up two of them would not compare equal.
constexpr WindowFontSizes kSizes { 14, 17, 20 };

// Sets the folder's rights outright, since create_directory leaves them to the process umask. The
// cache refuses a folder that its group may write, so a loose umask would otherwise make these
// tests fail for the wrong reason.
std::string CacheFolderIn(const zztest::TempFolder &home)
{
    const std::string folder = (home / "zizoridev").string();
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
}

TEST(WindowFontCache, KeepsTheSizesUnderTheirKeyOnly)
{
    const zztest::TempFolder home;
    const std::string folder = CacheFolderIn(home);
    const WindowFontCache cache(folder, "key-1");
    EXPECT_FALSE(cache.Sizes());
    ASSERT_TRUE(cache.Keep(kSizes));
    EXPECT_EQ(cache.Sizes(), kSizes);
    // Both caches use one folder, so the second finds the file just written and must turn it down
    // for its key alone.
    EXPECT_FALSE(WindowFontCache(folder, "key-2").Sizes());

    struct stat saved { };
    ASSERT_EQ(::stat((home / "zizoridev/window-fonts").c_str(), &saved), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(saved.st_mode & 0777, 0600u);
    // The same sizes again leave the file as it is; others replace it.
    ASSERT_TRUE(cache.Keep(kSizes));
    struct stat again { };
    ASSERT_EQ(::stat((home / "zizoridev/window-fonts").c_str(), &again), 0);
    // An unchanged inode number shows that no new file was put in place under the name.
    EXPECT_EQ(again.st_ino, saved.st_ino);
    ASSERT_TRUE(cache.Keep({ 15, 17, 21 }));
    EXPECT_EQ(cache.Sizes(), (WindowFontSizes { 15, 17, 21 }));
}

TEST(WindowFontCache, TakesOnlyAWholeFileOfItsOwnRevisionAndKey)
{
    // The unaltered text has to parse first; otherwise the refusals below could come from
    // something other than the one change each text makes.
    const std::string good = WindowFontCacheText("k", kSizes);
    ASSERT_EQ(ParseWindowFontCache(good, "k"), kSizes);
    // Parsing is by exact form, not by meaning: 014 and +14 are refused though they read as 14,
    // and so are a doubled or trailing space and CRLF line ends. The numbers are bounded too: 0
    // and 1001 are both out, and 99999999999 would not even fit in 32 bits.
    const std::string refused[] = {
        "",
        good.substr(0, good.size() - 1),
        good + "\n",
        "zizoridev window fonts 2\nkey k\nsizes 14 17 20\nend\n",
        "zizoridev window fonts 1\nkey k2\nsizes 14 17 20\nend\n",
        "zizoridev window fonts 1\r\nkey k\r\nsizes 14 17 20\r\nend\r\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 17\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 17 20 21\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 17 20 \nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14  17 20\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 014 17 20\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 0 17 20\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes -14 17 20\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes +14 17 20\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 17 1001\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 17 99999999999\nend\n",
        "zizoridev window fonts 1\nkey k\nsizes 14 1e1 20\nend\n",
    };
    for (const std::string &text : refused)
        EXPECT_FALSE(ParseWindowFontCache(text, "k")) << text;
    EXPECT_FALSE(ParseWindowFontCache(WindowFontCacheText("", kSizes), ""));
}

TEST(WindowFontCache, ReadsNoFileThatIsNotTheUsersOwnPlainFile)
{
    const zztest::TempFolder home;
    const std::string folder = CacheFolderIn(home);
    const zztest::TempFolder elsewhere;
    // The text is right for the key "k", so a refusal below can only come from what kind of file
    // the name leads to.
    zztest::WriteFile(elsewhere / "sizes", WindowFontCacheText("k", kSizes));
    const WindowFontCache cache(folder, "k");

    std::filesystem::create_symlink(elsewhere / "sizes", home / "zizoridev/window-fonts");
    EXPECT_FALSE(cache.Sizes()) << "a link";
    std::filesystem::remove(home / "zizoridev/window-fonts");
    // A hard link is a regular file, so a check for symbolic links alone would let it through;
    // what gives it away is its second name.
    std::filesystem::create_hard_link(elsewhere / "sizes", home / "zizoridev/window-fonts");
    EXPECT_FALSE(cache.Sizes()) << "a second name of another file";
    std::filesystem::remove(home / "zizoridev/window-fonts");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
    // careless open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((home / "zizoridev/window-fonts").c_str(), 0600), 0);
    EXPECT_FALSE(cache.Sizes()) << "a FIFO";
    std::filesystem::remove(home / "zizoridev/window-fonts");

    // The counterpart to the refusals above: the same text in a plain file under the same name is
    // read.
    zztest::WriteFile(home / "zizoridev/window-fonts", WindowFontCacheText("k", kSizes));
    EXPECT_EQ(cache.Sizes(), kSizes);
    // Only the group's write bit is added, so the owner could still read and write the file; both
    // calls must refuse because of the folder itself.
    std::filesystem::permissions(
        folder, std::filesystem::perms::group_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(cache.Sizes()) << "a folder others may write";
    EXPECT_FALSE(cache.Keep({ 15, 17, 21 }));
}

TEST(WindowFontCache, TheKeyFollowsTheConfigurationTheScreenAndTheEnvironment)
{
    ASSERT_TRUE(FcInit());
    const std::string configuration = FontConfigurationKeyText();
    // Each file of the font configuration is named with its identity: one edited is another key.
    FcStrList *files = FcConfigGetConfigFiles(nullptr);
    ASSERT_NE(files, nullptr);
    const FcChar8 *first = FcStrListNext(files);
    ASSERT_NE(first, nullptr);
    // The path is copied before FcStrListDone, because the string must not be used once its list
    // has been released.
    const std::string path = reinterpret_cast<const char *>(first);
    FcStrListDone(files);
    EXPECT_NE(configuration.find("conf " + path + ' ' + FileIdentityText(path).value_or("missing") + '\n'),
        std::string::npos)
        << configuration;
    // The names stop at ".so", so they also match a file with a version suffix, such as
    // libfreetype.so.6.
    for (const char *library : { "/libQt6Gui.so", "/libfontconfig.so", "/libfreetype.so" })
        EXPECT_NE(configuration.find(library), std::string::npos) << library;

    const std::string key = WindowFontKeyText(configuration);
    // Without a key that repeats for equal input, the inequalities below would prove nothing.
    EXPECT_EQ(WindowFontKeyText(configuration), key);
    EXPECT_NE(key.find("platform offscreen\n"), std::string::npos) << key;
    EXPECT_NE(WindowFontKeyText(configuration + "conf /etc/fonts/local.conf 1 2 3\n"), key);
    const char *scale = std::getenv("QT_SCALE_FACTOR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer is only compared with null, to tell a variable that was unset from one that was set.
    const std::string previous = scale != nullptr ? scale : "";
    ::setenv("QT_SCALE_FACTOR", "2", 1);
    EXPECT_NE(WindowFontKeyText(configuration), key);
    if (scale != nullptr)
        ::setenv("QT_SCALE_FACTOR", previous.c_str(), 1);
    else
        ::unsetenv("QT_SCALE_FACTOR");
    // Getting the first key back shows that the variable alone made the difference.
    EXPECT_EQ(WindowFontKeyText(configuration), key);
}

} // namespace
