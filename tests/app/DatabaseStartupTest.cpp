#include "StagedProgramTest.h"

#include <filesystem>
#include <map>
#include <string>

namespace {

// The real program run as a user would start it (no arguments) and as the terminal listing.
class DatabaseStartup : public StagedProgramTest {
protected:
    // In a sanitized build the leak checker's own tracer dies on this run's dynamic thread-local
    // blocks (a fault of the sanitizer runtime with this C library, not of the program), so it
    // leaves thread-local memory unscanned here; what only such memory holds (the GLib event
    // loop's per-thread data) is then not a leak.
    zztest::ProgramResult Start(const std::vector<std::string> &arguments = {})
    {
        zztest::RunOptions options = OffscreenRunOptions();
        options.setEnv["LSAN_OPTIONS"] = "use_tls=0:suppressions=" ZZ_UNSCANNED_TLS_LEAK_SUPPRESSIONS;
        return stage.Run("zizoridev", arguments, options);
    }

    // A database of the sample's kind (people, a family, linked events) whose events all fall
    // once, in 1999: a start without arguments finds nothing due on any real day and so ends
    // without opening its window. The sample itself repeats weekly and monthly events, which
    // would open the window (and wait for a user) on some days.
    bool WriteOnceOnlyDatabase()
    {
        return stage.WriteDatabase(R"({
            "events": [
                {"id": 1, "title": "Anna Berg", "type": "people", "date": "1999-03-10", "repeat": "once",
                 "notice": {"count": 3, "unit": "days"}, "members": [{"individual": 1}, {"family": 1}]},
                {"id": 2, "title": "Book club", "type": "plain", "date": "1999-03-12", "repeat": "once",
                 "notice": {"count": 1, "unit": "weeks"}}
            ],
            "individuals": [{"id": 1, "firstName": "Anna", "lastName": "Berg", "sex": "F"}],
            "families": [{"id": 1, "name": "Lind"}]
        })");
    }

    zztest::ProgramResult List() { return Start({ "--list", "--date", "1999-03-10" }); }

    std::string Folder() const { return stage.Folder().string(); }
};

constexpr const char *FirstRowOfTheSample = "Anna Berg - 34th Birthday\n";

} // namespace

TEST_F(DatabaseStartup, WithoutDbPathTheDatabaseIsUnderCustomAndTheSettingIsWritten)
{
    stage.WriteSettings("[Main]\r\nLaunch=FamilyTree\r\n");
    ASSERT_TRUE(WriteOnceOnlyDatabase());

    const zztest::ProgramResult run = Start();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "NoRem" is written back on every run that found the engine, empty when nothing is dismissed.
    EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nLaunch=FamilyTree\r\nDBPath=custom\r\nNoRem=\r\n");
    EXPECT_EQ(stage.ReadLog(), "");

    const zztest::ProgramResult listing = List();
    EXPECT_EQ(listing.out, "Anna Berg (Anna Berg, Lind Family)\n(3/12) Book club\n");
}

TEST_F(DatabaseStartup, ATwoLevelDbPathIsJoinedToTheProgramFolder)
{
    // Settings written on Windows use backslashes; the path means the same folders here.
    for (const std::string dbPath : { "family/kinloom", "family\\kinloom" }) {
        stage.WriteSettings("[Main]\r\nDBPath=" + dbPath + "\r\n");
        ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10", "family/kinloom"));
        const zztest::ProgramResult listing = List();
        ASSERT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out.rfind(FirstRowOfTheSample, 0), 0u) << dbPath << ": " << listing.out;
        EXPECT_EQ(stage.ReadLog(), "") << dbPath;
        EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nDBPath=" + dbPath + "\r\n");
    }
}

TEST_F(DatabaseStartup, ARefusedDirectoryIsOneLogLineAndNoReminders)
{
    // A missing folder, and a file where the folder should be.
    zztest::WriteFile(stage / "notafolder", "x");
    for (const std::string dbPath : { "missing", "notafolder" }) {
        stage.WriteSettings("[Main]\r\nDBPath=" + dbPath + "\r\n");
        const zztest::ProgramResult listing = List();
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out, "");
        EXPECT_EQ(stage.ReadLog(), "Unable to Open database Directory : " + Folder() + "/" + dbPath + "\n");
    }
}

TEST_F(DatabaseStartup, AMissingTableIsOneLogLineAndTheOthersStillServe)
{
    const struct {
        const char *file;
        const char *logLine;
        const char *firstRow;
    } cases[] = {
        { "_holiday.db", "Error opening File :  : Holday table\n", FirstRowOfTheSample },
        { "_family.db", "Error opening File :  : Family Table\n", FirstRowOfTheSample },
        // Without the event table there is nothing to remind of.
        { "_event.db", "Error opening File :  : Event Table\n", "" },
    };
    for (const auto &c : cases) {
        stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
        ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
        std::filesystem::remove(stage / "custom" / c.file);
        const zztest::ProgramResult listing = List();
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out.substr(0, std::string(c.firstRow).size()), c.firstRow) << c.file;
        if (*c.firstRow == '\0') {
            EXPECT_EQ(listing.out, "") << c.file;
        }
        EXPECT_EQ(stage.ReadLog(), c.logLine) << c.file;
    }
}

TEST_F(DatabaseStartup, TheTablesAreNotChanged)
{
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    ASSERT_TRUE(WriteOnceOnlyDatabase());
    std::map<std::string, std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(stage / "custom"))
        before[entry.path().filename().string()] = zztest::ReadFile(entry.path());

    ASSERT_EQ(Start().exitCode, 0);
    ASSERT_EQ(List().exitCode, 0);

    for (const auto &[name, bytes] : before)
        EXPECT_EQ(zztest::ReadFile(stage / "custom" / name), bytes) << name;
}
