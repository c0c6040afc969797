// The date patterns' cache against the real Qt Core module: a saved answer is used only while
// everything it depends on is the same, and anything else about the file means Qt is asked again.

#include "qtcore/DatePatternCache.h"
#include "qtcore/QtCoreServicesOfQt.h"
#include "qtcore/SystemDatePatterns.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An environment variable set (or removed) for one test and put back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old ? m_old->c_str() : nullptr); }
    void Set(const char *value) const
    {
        if (value != nullptr)
            ::setenv(m_name.c_str(), value, 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class DatePatternCache : public testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(ZZ_QTCORE_MODULE_PATH, Module());
        fs::permissions(Module(), fs::perms(0755));
    }

    fs::path Module() const { return program / "libzizoridev-qtcore.so"; }
    // The cache file of the module as it is now.
    std::string CacheName() const { return DatePatternCacheName(FileIdentityText(Module()).value_or("")); }
    fs::path CacheFile() const { return cache / CacheName(); }

    std::optional<LocaleDatePatterns> Ask()
    {
        why.clear();
        return SystemDatePatterns(program.Path().string() + "/", cache.string(), why);
    }

    // What Qt says now, asked directly.
    static LocaleDatePatterns QtsAnswer()
    {
        LocaleDatePatterns patterns;
        QtCoreServicesOfQt().datePatterns(patterns.longPattern, patterns.shortPattern);
        return patterns;
    }

    // Puts patterns that no locale has into the saved entry, keeping its key: an answer that
    // comes back with them was read from the cache.
    void PlantFakePatterns()
    {
        std::optional<DatePatternCacheEntry> entry = ReadDatePatternCache(cache.string(), CacheName());
        ASSERT_TRUE(entry);
        entry->patterns = kFake;
        ASSERT_TRUE(WriteDatePatternCache(cache.string(), CacheName(), *entry));
        ASSERT_EQ(Ask(), kFake);
    }

    inline static const LocaleDatePatterns kFake { "'long' yyyy d M", "'short' y M d" };
    ScopedVariable lcAll { "LC_ALL", "en_US.UTF-8" };
    ScopedVariable lcTime { "LC_TIME", nullptr };
    ScopedVariable lang { "LANG", "en_US.UTF-8" };
    ScopedVariable language { "LANGUAGE", nullptr };
    ScopedVariable lcPaper { "LC_PAPER", nullptr };
    zztest::TempFolder program;
    zztest::TempFolder cacheHome;
    fs::path cache = cacheHome / "zizoridev";
    std::string why;
};

} // namespace

TEST_F(DatePatternCache, QtsAnswerIsSavedPrivatelyAndReadBack)
{
    const std::optional<LocaleDatePatterns> asked = Ask();
    ASSERT_TRUE(asked) << why;
    EXPECT_EQ(*asked, QtsAnswer());
    EXPECT_EQ(asked->shortPattern, "M/d/yy");

    struct stat folder { };
    struct stat file { };
    ASSERT_EQ(::stat(cache.c_str(), &folder), 0);
    ASSERT_EQ(::stat(CacheFile().c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    const std::optional<DatePatternCacheEntry> entry = ReadDatePatternCache(cache.string(), CacheName());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->patterns, *asked);
    EXPECT_TRUE(entry->qtCorePath.find("libQt6Core.so") != std::string::npos) << entry->qtCorePath;

    // A hit answers from the file, and only a whole file of this revision is one.
    PlantFakePatterns();
    EXPECT_EQ(Ask(), kFake);
    // Nothing but the entry is left in the folder (no temporary files).
    EXPECT_EQ(zztest::FolderListing(cache), CacheName() + "\n");
}

// Each change that could change Qt's answer, and each file that is not a whole cache of the
// user's own, gives Qt's answer again.
TEST_F(DatePatternCache, AnythingElseAsksQtAgain)
{
    ASSERT_TRUE(Ask()) << why;
    const auto rewrite = [&](const std::function<void(DatePatternCacheEntry &)> &change) {
        std::optional<DatePatternCacheEntry> entry = ReadDatePatternCache(cache.string(), CacheName());
        ASSERT_TRUE(entry);
        change(*entry);
        ASSERT_TRUE(WriteDatePatternCache(cache.string(), CacheName(), *entry));
    };
    const fs::path elsewhere = cacheHome / "elsewhere";
    const struct {
        const char *name;
        std::function<void()> change;
        std::function<void()> undo;
        bool linked = false; // the planted entry stays behind a link, unchanged
    } cases[] = {
        { "LANG", [&] { lang.Set("de_DE.UTF-8"); }, [&] { lang.Set("en_US.UTF-8"); } },
        { "LC_ALL removed", [&] { lcAll.Set(nullptr); }, [&] { lcAll.Set("en_US.UTF-8"); } },
        { "LC_TIME", [&] { lcTime.Set("de_DE.UTF-8"); }, [&] { lcTime.Set(nullptr); } },
        { "LANGUAGE", [&] { language.Set("de"); }, [&] { language.Set(nullptr); } },
        { "any other LC_*", [&] { lcPaper.Set("en_GB.UTF-8"); }, [&] { lcPaper.Set(nullptr); } },
        { "the module replaced by a copy with its size and time",
            [&] {
                // Renamed over it: the loaded module's pages stay with the old file.
                struct stat before { };
                ASSERT_EQ(::stat(Module().c_str(), &before), 0);
                const fs::path copy = program / "copy.so";
                fs::copy_file(Module(), copy);
                const struct timespec times[2] = { before.st_atim, before.st_mtim };
                ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
                fs::rename(copy, Module());
            },
            [] {} },
        { "another Qt Core file", [&] { rewrite([](DatePatternCacheEntry &e) { e.qtCoreFile += "1"; }); },
            [] {} },
        { "another Qt Core path",
            [&] { rewrite([&](DatePatternCacheEntry &e) { e.qtCorePath = Module().string(); }); }, [] {} },
        { "another module path", [&] { rewrite([](DatePatternCacheEntry &e) { e.modulePath += "x"; }); },
            [] {} },
        { "cut short", [&] { fs::resize_file(CacheFile(), fs::file_size(CacheFile()) - 4); }, [] {} },
        { "a damaged escape",
            [&] {
                std::string text = zztest::ReadFile(CacheFile());
                text.replace(text.find("long "), 5, "long %G");
                zztest::WriteFile(CacheFile(), text);
            },
            [] {} },
        { "another revision",
            [&] {
                std::string text = zztest::ReadFile(CacheFile());
                text.replace(text.find(" 1\n"), 3, " 9\n");
                zztest::WriteFile(CacheFile(), text);
            },
            [] {} },
        { "oversized",
            [&] {
                zztest::WriteFile(CacheFile(),
                    zztest::ReadFile(CacheFile()) + std::string(kDatePatternCacheMaxBytes, '\n'));
            },
            [] {} },
        { "a symbolic link to a planted entry",
            [&] {
                fs::rename(CacheFile(), elsewhere);
                fs::create_symlink(elsewhere, CacheFile());
            },
            [] {}, true },
        { "hard-linked",
            [&] {
                fs::remove(elsewhere);
                fs::create_hard_link(CacheFile(), elsewhere);
            },
            [] {}, true },
        { "a FIFO",
            [&] {
                fs::remove(CacheFile());
                ASSERT_EQ(::mkfifo(CacheFile().c_str(), 0600), 0);
            },
            [] {} },
        { "a folder others may write", [&] { fs::permissions(cache, fs::perms(0777)); },
            [&] { fs::permissions(cache, fs::perms(0700)); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(elsewhere);
        if (fs::exists(fs::symlink_status(CacheFile()))
            && !fs::is_regular_file(fs::symlink_status(CacheFile())))
            fs::remove(CacheFile());
        fs::permissions(cache, fs::perms(0700));
        ASSERT_TRUE(Ask()) << why; // a fresh entry
        PlantFakePatterns();
        c.change();
        const std::optional<LocaleDatePatterns> asked = Ask();
        ASSERT_TRUE(asked) << why;
        EXPECT_EQ(*asked, QtsAnswer());
        EXPECT_NE(*asked, kFake);
        // A link is replaced by the new entry, never written through.
        if (c.linked) {
            EXPECT_NE(zztest::ReadFile(elsewhere).find("'short' y M d"), std::string::npos);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(CacheFile())));
        }
        c.undo();
    }
}

// Programs installed in two folders keep an entry each rather than taking turns with one; an
// entry whose module is gone is dropped when another is saved.
TEST_F(DatePatternCache, EachInstallationHasItsOwnEntry)
{
    ASSERT_TRUE(Ask()) << why;
    PlantFakePatterns();
    zztest::TempFolder second;
    fs::copy_file(Module(), second / "libzizoridev-qtcore.so");
    const auto askSecond
        = [&] { return SystemDatePatterns(second.Path().string() + "/", cache.string(), why); };
    EXPECT_EQ(askSecond(), QtsAnswer());
    EXPECT_EQ(Ask(), kFake); // the first one's entry is still there

    zztest::TempFolder third;
    fs::copy_file(Module(), third / "libzizoridev-qtcore.so");
    const std::string secondName
        = DatePatternCacheName(*FileIdentityText((second / "libzizoridev-qtcore.so").string()));
    fs::remove(second / "libzizoridev-qtcore.so");
    EXPECT_EQ(SystemDatePatterns(third.Path().string() + "/", cache.string(), why), QtsAnswer());
    EXPECT_FALSE(fs::exists(cache / secondName));
    EXPECT_TRUE(fs::exists(CacheFile()));
    EXPECT_EQ(Ask(), kFake);
}

TEST_F(DatePatternCache, WithoutAWritableFolderQtIsAskedEveryTime)
{
    zztest::WriteFile(cacheHome / "file", "");
    cache = cacheHome / "file" / "zizoridev";
    for (int i = 0; i < 2; ++i) {
        const std::optional<LocaleDatePatterns> asked = Ask();
        ASSERT_TRUE(asked) << why;
        EXPECT_EQ(*asked, QtsAnswer());
    }
    why.clear();
    EXPECT_EQ(SystemDatePatterns(program.Path().string() + "/", "", why), QtsAnswer());
}

TEST_F(DatePatternCache, WithoutTheModuleThereIsNoAnswer)
{
    ASSERT_TRUE(Ask()) << why;
    fs::remove(Module());
    EXPECT_EQ(Ask(), std::nullopt);
    EXPECT_EQ(why, "Unable to Load libzizoridev-qtcore.so: missing or damaged: " + Module().string());
}

TEST(UserCacheFolder, IsTheXdgCacheHomeOrTheHomesCache)
{
    ScopedVariable home("HOME", "/home/ann");
    {
        ScopedVariable cacheHome("XDG_CACHE_HOME", "/var/cache/ann");
        EXPECT_EQ(UserCacheFolder(), "/var/cache/ann/zizoridev");
    }
    {
        ScopedVariable relative("XDG_CACHE_HOME", "cache");
        EXPECT_EQ(UserCacheFolder(), "/home/ann/.cache/zizoridev");
    }
    ScopedVariable noCacheHome("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(UserCacheFolder(), "/home/ann/.cache/zizoridev");
    home.Set(nullptr);
    EXPECT_EQ(UserCacheFolder(), "");
}
