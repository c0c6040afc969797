#include "StagedProgramTest.h"

#include <filesystem>
#include <map>
#include <string>

namespace {

// The terminal listing of the real program, mostly on the sample database of a day.
class Listing : public StagedProgramTest {
protected:
    zztest::ProgramResult List(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = { "--list" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Run(all);
    }
};

} // namespace

TEST_F(Listing, BadArgumentsSayWhatWasWrongAndWhereHelpIs)
{
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        { { "--date", "2026-13-01" }, "not a date: 2026-13-01" },
        { { "--date", "2026-02-29" }, "not a date: 2026-02-29" },
        { { "--date" }, "--date needs a date" },
        { { "--bogus" }, "unknown argument: --bogus" },
    };
    for (const auto &c : cases) {
        const zztest::ProgramResult result = List(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        EXPECT_EQ(result.err, "zizoridev: " + c.problem + "\nTry 'zizoridev --help' for more information.\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(Listing, ChangesNoSetting)
{
    // An empty DBPath would be written back by a real start; the listing only looks.
    const std::string settings = "[Main]\r\nDBPath=\r\nNoRem=1,1,1,1990;\r\n";
    stage.WriteSettings(settings);
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::ProgramResult result = List({ "--date", "1999-03-10" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stage.ReadSettings(), settings);
}

// The sample database of 10 March 1999: what falls that day and the notices due on it, in title
// order, and nothing of the series that ended, the later event or the month-end payment.
TEST_F(Listing, PrintsTheRowsOfTheDayInListOrder)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::ProgramResult result = List({ "--date", "1999-03-10" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
        "Anna Berg - 34th Birthday\n"
        "Book club at the library\n"
        "(3/13) Erik \xC3\x96"
        "berg - 8th Birthday\n"
        "(3/15) Jonas & Maria Lind - 25th Anniversary\n"
        "Name day (Ingrid \xC3\x96"
        "berg)\n"
        "Piano lesson (Lukas Lind, Sofie Lind, Lind Family)\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(Listing, DetailsFollowEachRow)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::ProgramResult result = List({ "--date", "1999-03-10", "--details" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string first = "Anna Berg - 34th Birthday\n"
                              "Don't forget: Anna Berg\n\n"
                              "10th March\n\n"
                              "Call her in the morning; she likes tulips.\n\n"
                              "Remind me 1 week in advance\n\n"
                              "Repeats yearly on the 10th of March\n\n"
                              "Anna Berg\n\n";
    EXPECT_EQ(result.out.substr(0, first.size()), first);
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
}

TEST_F(Listing, ADayWithNothingDuePrintsNothing)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::ProgramResult result = List({ "--date", "1999-07-02" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(Listing, WithoutEngineSaysSoAndFails)
{
    std::filesystem::remove(stage / "registry.reg");
    const zztest::ProgramResult result = List({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Unable to Load libidapi32.so\n");
    EXPECT_EQ(result.out, "");
}

// Titles holding control characters: a line feed cannot make a fake row, an escape sequence
// never reaches the terminal; the details keep their own line breaks and nothing else.
TEST_F(Listing, ControlCharactersInTitlesAreShownEscapedOneRowALine)
{
    ASSERT_TRUE(stage.WriteDatabase(R"({"events": [
        {"id": 1, "title": "Anna\nFake row", "type": "plain", "date": "1999-03-10", "repeat": "yearly"},
        {"id": 2, "title": "Bell\u0007 \u001b[31mred\u001b[0m end\r", "type": "plain", "date": "1999-03-10",
         "repeat": "yearly"}]})"));
    zztest::ProgramResult result = List({ "--date", "1999-03-10" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Anna\\x0AFake row\nBell\\x07 \\x1B[31mred\\x1B[0m end\\x0D\n");

    result = List({ "--date", "1999-03-10", "--details" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    EXPECT_NE(result.out.find("Anna\\x0AFake row\n"), std::string::npos);
}

// An event table larger than the engine reads (a sparse file just over the format's 2 GiB): an
// empty listing would pass for a day with nothing due, so the listing says so and fails.
TEST_F(Listing, AnEventTableOverTheEnginesCapsIsReportedAndFails)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const std::filesystem::path table = stage.Folder() / "custom" / "_event.db";
    std::filesystem::resize_file(table, (std::uintmax_t(2) << 30) + (1u << 20));
    // The listing, its JSON and a calendar of the day: none passes for a day with nothing due.
    const std::vector<std::string> runs[] = {
        { "--list", "--date", "1999-03-10" },
        { "--list", "--json", "--date", "1999-03-10" },
        { "--ics", "-", "--from", "1999-03-10", "--to", "1999-03-10" },
    };
    for (const std::vector<std::string> &arguments : runs) {
        const zztest::ProgramResult result = Run(arguments);
        SCOPED_TRACE(arguments[1]);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
            "zizoridev: the event table is larger than the engine reads (a file over 2 GiB, or more than "
            "2,147,057,670 rows) or memory ran out; no reminders are shown\n");
        EXPECT_EQ(result.out.find("BEGIN:VEVENT"), std::string::npos);
        EXPECT_NE(zztest::ReadFile(stage.Folder() / "vkllog.txt").find("larger than the engine reads"),
            std::string::npos);
    }
}

// The loader's own account of the files it opens (LD_DEBUG=files) names every library a run maps.
zztest::RunOptions LoaderAccountOptions(const std::filesystem::path &cacheHome)
{
    zztest::RunOptions options;
    options.setEnv
        = { { "LC_ALL", "en_US.UTF-8" }, { "LD_DEBUG", "files" }, { "XDG_CACHE_HOME", cacheHome.string() } };
    options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" };
    return options;
}

// The listing maps no library of the window system, nor libical, which only a calendar needs, and
// needs no window module; Qt Core comes in through its module only while the date patterns are
// not yet in the user's cache, and for JSON and calendars.
TEST_F(Listing, LoadsQtCoreOnlyWhenTheCacheCannotAnswer)
{
    std::filesystem::remove(stage / "libzizoridev-window.so");
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::RunOptions options = LoaderAccountOptions(stage / "own-cache");
    const std::vector<std::string> list = { "--list", "--date", "1999-03-10", "--details" };
    const zztest::ProgramResult first = stage.Run("zizoridev", list, options);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_NE(first.out.find("(3/13) Erik \xC3\x96"
                             "berg - 8th Birthday\n"),
        std::string::npos)
        << first.out;
    EXPECT_NE(first.err.find("libidapi32.so"), std::string::npos);
    EXPECT_NE(first.err.find("/libzizoridev-qtcore.so [0];  dynamically loaded"), std::string::npos)
        << first.err;
    EXPECT_NE(first.err.find("file=libQt6Core.so"), std::string::npos);

    const zztest::ProgramResult cached = stage.Run("zizoridev", list, options);
    EXPECT_EQ(cached.exitCode, 0);
    EXPECT_EQ(cached.out, first.out);
    const zztest::ProgramResult version = stage.Run("zizoridev", { "--version" }, options);
    EXPECT_EQ(version.exitCode, 0);
    for (const zztest::ProgramResult *run : { &cached, &version }) {
        for (const char *library : { "libQt6", "libicu", "libzizoridev", "libical" })
            EXPECT_EQ(run->err.find(library), std::string::npos) << library << "\n" << run->err;
    }

    // JSON is written by Qt, and a calendar loads libical when it is made.
    const zztest::ProgramResult json
        = stage.Run("zizoridev", { "--list", "--json", "--date", "1999-03-10" }, options);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("[\n    {\n", 0), 0u) << json.out;
    EXPECT_NE(json.err.find("file=libQt6Core.so"), std::string::npos);
    const zztest::ProgramResult calendar
        = stage.Run("zizoridev", { "--ics", "-", "--from", "1999-03-10", "--days", "1" }, options);
    EXPECT_EQ(calendar.exitCode, 0) << calendar.err;
    EXPECT_NE(calendar.out.find("SUMMARY:Anna Berg - 34th Birthday"), std::string::npos) << calendar.out;
    EXPECT_NE(calendar.err.find("file=libical.so"), std::string::npos);
    EXPECT_NE(calendar.err.find("file=libQt6Core.so"), std::string::npos);
}

// A day with nothing due words no date: neither the module nor the cache is looked at.
TEST_F(Listing, ADayWithNothingDueNeedsNoDatePatterns)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const std::filesystem::path cacheHome = stage / "own-cache";
    const zztest::ProgramResult result
        = stage.Run("zizoridev", { "--list", "--date", "1999-07-02" }, LoaderAccountOptions(cacheHome));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find("libzizoridev-qtcore"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("libQt6"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(cacheHome));
}

// The patterns follow the locale environment whatever the cache holds: each variable QLocale
// reads changes them, and going back gives the first ones again.
TEST_F(Listing, TheDatesFollowTheLocaleThroughTheCache)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const std::filesystem::path sharedCache = stage / "shared-cache";
    const auto details
        = [&](const std::map<std::string, std::string> &locale, const std::filesystem::path &cache) {
              zztest::RunOptions options;
              options.setEnv = locale;
              options.setEnv["XDG_CACHE_HOME"] = cache.string();
              options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_TIME",
                  "LANG", "LANGUAGE" };
              const zztest::ProgramResult result = stage.Run(
                  "zizoridev", { "--list", "--from", "1999-03-10", "--days", "1", "--details" }, options);
              EXPECT_EQ(result.exitCode, 0) << result.err;
              EXPECT_EQ(result.err, "");
              return result.out;
          };
    const struct {
        const char *name;
        std::map<std::string, std::string> locale;
        std::string shortDate; // how a notice's title reads the day it announces
        std::string longDate; // the details' date line
    } cases[] = {
        { "LC_ALL", { { "LC_ALL", "en_US.UTF-8" } }, "(3/13) Erik", "\n10th March\n" },
        { "LANG", { { "LANG", "en_GB.UTF-8" } }, "(13/3) Erik", "\n10th March\n" },
        { "LC_TIME over LANG", { { "LANG", "en_US.UTF-8" }, { "LC_TIME", "de_DE.UTF-8" } }, "(13/3) Erik",
            "\n10th March\n" },
        { "LC_ALL over LC_TIME", { { "LC_ALL", "en_US.UTF-8" }, { "LC_TIME", "de_DE.UTF-8" } }, "(3/13) Erik",
            "\n10th March\n" },
        { "a year-first long pattern", { { "LANG", "hu_HU.UTF-8" } }, "(3/13) Erik", "\nMarch 10th\n" },
        { "back to LC_ALL", { { "LC_ALL", "en_US.UTF-8" } }, "(3/13) Erik", "\n10th March\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string viaShared = details(c.locale, sharedCache);
        EXPECT_NE(viaShared.find(c.shortDate), std::string::npos) << viaShared;
        EXPECT_NE(viaShared.find(c.longDate), std::string::npos) << viaShared;
        // A cache of its own (asked afresh, then read) gives the same bytes.
        const std::filesystem::path own = stage / ("cache-" + std::to_string(&c - cases));
        EXPECT_EQ(details(c.locale, own), viaShared);
        EXPECT_EQ(details(c.locale, own), viaShared);
    }
}

// Without the Qt Core module the dates cannot be worded as the locale writes them: the listing
// still shows its rows, and says why it fails; a day with nothing due needs no module at all.
TEST_F(Listing, WithoutTheQtCoreModuleSaysSoAndFails)
{
    std::filesystem::remove(stage / "libzizoridev-qtcore.so");
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const std::string reason = "Unable to Load libzizoridev-qtcore.so: missing or damaged: "
        + (stage / "libzizoridev-qtcore.so").string();
    const zztest::ProgramResult listed = List({ "--date", "1999-03-10" });
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(listed.err, "zizoridev: " + reason + "\n");
    EXPECT_EQ(listed.out.rfind("Anna Berg - 34th Birthday\n", 0), 0u) << listed.out;
    EXPECT_NE(stage.ReadLog().find(reason), std::string::npos) << stage.ReadLog();

    const zztest::ProgramResult json = List({ "--date", "1999-03-10", "--json" });
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, "zizoridev: " + reason + "\n");
    EXPECT_EQ(json.out, "");

    const zztest::ProgramResult nothingDue = List({ "--date", "1999-07-02" });
    EXPECT_EQ(nothingDue.exitCode, 0);
    EXPECT_EQ(nothingDue.err, "");
}

// A cache folder that cannot be made or written just means no cache.
TEST_F(Listing, AnUnwritableCacheFolderStillListsAsTheLocaleSays)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    const zztest::ProgramResult cached = List({ "--date", "1999-03-10", "--details" });
    ASSERT_EQ(cached.exitCode, 0) << cached.err;
    zztest::RunOptions options = OffscreenRunOptions();
    options.setEnv["XDG_CACHE_HOME"] = (stage / "vkl.INI" / "cache").string(); // below a file
    for (int run = 0; run < 2; ++run) {
        const zztest::ProgramResult result
            = stage.Run("zizoridev", { "--list", "--date", "1999-03-10", "--details" }, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, cached.out);
    }
}

// Living beside Kinloom in its Wine prefix: the settings file's "C:\..." is the prefix's drive C:,
// reached through the prefix's own drive link.
TEST(ListingInAWinePrefix, TheDatabaseIsOnThePrefixsDrive)
{
    zztest::TempFolder root;
    const std::filesystem::path prefix = root / "wine";
    const std::filesystem::path kinloom = prefix / "drive_c/Program Files/Kinloom";
    std::filesystem::create_directories(kinloom);
    std::filesystem::create_directories(prefix / "dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    for (const std::filesystem::path &file : { std::filesystem::path(ZZ_PROGRAM_PATH),
             std::filesystem::path(ZZ_QTCORE_MODULE_PATH), zztest::EngineLibrary() })
        std::filesystem::copy_file(file, kinloom / file.filename());
    zztest::WriteFile(kinloom / "registry.reg",
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n\"DLLPATH\"=\""
            + kinloom.string() + "\"\r\n");
    zztest::WriteFile(kinloom / "vkl.INI", "[Main]\r\nDBPath=C:\\Kinloom\\custom\r\n");
    ASSERT_EQ(zztest::RunProgram(zztest::KinloomDbTool(),
                  { "sample", "--date", "1999-03-10", (prefix / "drive_c/Kinloom/custom").string() })
                  .exitCode,
        0);

    zztest::RunOptions options;
    options.workingDirectory = kinloom;
    options.setEnv = { { "LC_ALL", "en_US.UTF-8" } };
    options.unsetEnv = { "VALMOR_REGISTRY" };
    const zztest::ProgramResult listed
        = zztest::RunProgram(kinloom / "zizoridev", { "--list", "--date", "1999-03-10" }, options);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("Anna Berg - 34th Birthday"), std::string::npos) << listed.out;
    EXPECT_EQ(zztest::ReadFile(kinloom / "vkllog.txt"), "");
}
