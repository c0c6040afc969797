#include "StagedProgramTest.h"

#include <filesystem>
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

// The listing runs on Qt Core alone: the loader's own account of the files it opens names no
// library of the window system, and the window's module is not needed at all.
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

TEST_F(Listing, LoadsNoWindowLibraries)
{
    std::filesystem::remove(stage / "libzizoridev-window.so");
    ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    zztest::RunOptions options;
    options.setEnv = { { "LC_ALL", "en_US.UTF-8" }, { "LD_DEBUG", "files" } };
    options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" };
    const zztest::ProgramResult result
        = stage.Run("zizoridev", { "--list", "--date", "1999-03-10" }, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Anna Berg - 34th Birthday\n", 0), 0u) << result.out;
    // The account is there (Qt Core and the engine are named), and nothing of the window, nor
    // libical, which only a calendar needs.
    EXPECT_NE(result.err.find("file=libQt6Core.so"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("libidapi32.so"), std::string::npos);
    for (const char *library :
        { "libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libzizoridev-window", "libical" })
        EXPECT_EQ(result.err.find(library), std::string::npos) << library;

    // A calendar loads libical when it is made.
    const zztest::ProgramResult calendar
        = stage.Run("zizoridev", { "--ics", "-", "--from", "1999-03-10", "--days", "1" }, options);
    EXPECT_EQ(calendar.exitCode, 0) << calendar.err;
    EXPECT_NE(calendar.out.find("SUMMARY:Anna Berg - 34th Birthday"), std::string::npos) << calendar.out;
    EXPECT_NE(calendar.err.find("file=libical.so"), std::string::npos);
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
    for (const std::filesystem::path &file :
        { std::filesystem::path(ZZ_PROGRAM_PATH), zztest::EngineLibrary() })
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
