/*
 * Tests the kinloomdb tool and the functions behind it, mostly as a round trip: a database is
 * written from JSON, a sample date or random counts, and Dump then has the tool read each table
 * through the engine library and print it as text. Most checks compare those lines, whose first
 * two are a summary and the column names, so row n is at index n + 1. Some tests call the
 * kinloomdb functions in this process instead of running the tool. One test covers
 * StagedProgramFolder, using the same tool as its program.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/StagedProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tools/kinloomdb/GeneratedDatabases.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using zztest::RunProgram;

// A newline at the end of the text adds no empty last line, so the size of a dump is its rows plus
// two header lines.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The engine is named explicitly, so the tables are read with the library of this build. Callers
// that use only the output see an empty text if the dump fails, and their line checks then fail.
zztest::ProgramResult Dump(const std::filesystem::path &table)
{
    return RunProgram(
        zztest::KinloomDbTool(), { "dump", "--engine", zztest::EngineLibrary().string(), table.string() });
}

TEST(KinloomDb, WritesADescriptionThatTheEngineReadsBack)
{
    zztest::TempFolder folder;
    // The description is sparse on purpose: the notice has no unit, the date no year, and link 5
    // names a member that is not described. The characters outside ASCII test the conversion to
    // the table's code page.
    zztest::WriteFile(folder / "db.json", R"({
      "events": [{"id": 7, "title": "Großmutter Åsa \u20ac", "type": "people", "date": "--02-29",
                  "repeat": "weekly", "weekday": "Saturday", "notice": {"count": 10},
                  "end": {"after": 3, "unit": "months"}, "members": [{"family": 2}]}],
      "families": [{"id": 2, "name": "Öberg"}],
      "links": [{"id": 5, "event": 7, "member": 1}]
    })");
    // Neither "out" nor "custom" exists yet, so the tool has to create both levels.
    const auto result = RunProgram(zztest::KinloomDbTool(),
        { "write", (folder / "db.json").string(), (folder / "out" / "custom").string() });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char *table : { "_event.db", "_family.db", "_ind.db", "_nmevt.db", "_holiday.db" })
        EXPECT_TRUE(std::filesystem::exists(folder / "out" / "custom" / table)) << table;

    const auto events = Dump(folder / "out" / "custom" / "_event.db");
    ASSERT_EQ(events.exitCode, 0) << events.err;
    const auto lines = Lines(events.out);
    ASSERT_EQ(lines.size(), 3u);
    // These names are the key to the row checked below: "weekly" is stored as RepeatKind 6,
    // Saturday as WeekDay 7, and the end after 3 months as EndKind 2, EndUnit 2, EndCount 3. The
    // notice without a unit gets RemindUnit 2 beside its RemindCount of 10.
    EXPECT_EQ(lines[0], "# _event.db: 21 fields, 1 rows, code page 1252");
    EXPECT_EQ(lines[1],
        "EventId:I\tTitle:A60\tEventType:S\tEventDate:D\tNote:A255\tFlag:L\tRemindOn:L\t"
        "RemindUnit:S\tFallbackDate:D\tRemindCount:S\tRepeatKind:S\tEndKind:S\tEndUnit:S\t"
        "EndCount:S\tEndDate:D\tWeekDay:S\tReserved1:S\tReserved2:S\tReserved3:S\tWeekNumber:S\t"
        "Reserved4:I");
    // Text converted to 1252 and back; a date without a year in year 0; blanks empty.
    EXPECT_EQ(lines[2], "7\tGroßmutter Åsa €\t161\t--02-29\t\t\ttrue\t2\t\t10\t6\t2\t2\t3\t\t7\t\t\t\t\t");

    // Two rows come from two places in the description: link 5 keeps its id, and the event's
    // member entry gets the next one, 6. IsFamily is true for the family and blank for the link
    // that does not say.
    const auto links = Lines(Dump(folder / "out" / "custom" / "_nmevt.db").out);
    EXPECT_EQ(links,
        (std::vector<std::string> { "# _nmevt.db: 4 fields, 2 rows, code page 1252",
            "NameEventId:I\tEventId:I\tMemberId:I\tIsFamily:L", "5\t7\t1\t", "6\t7\t2\ttrue" }));
    const auto holidays = Lines(Dump(folder / "out" / "custom" / "_holiday.db").out);
    EXPECT_EQ(holidays.size(), 2u); // an empty table: header lines only
}

TEST(KinloomDb, TextIsWrittenInTheDescriptionsCodePage)
{
    zztest::TempFolder folder;
    std::string error;
    ASSERT_TRUE(kinloomdb::WriteDatabase(
        nlohmann::json::parse(
            R"({"codePage": 437, "individuals": [{"id": 1, "firstName": "Åsa", "lastName": "Ø€"}]})"),
        (folder / "db").string(), error))
        << error;
    // Å is 0x8F in code page 437; Ø and € are not in it.
    const std::string bytes = zztest::ReadFile(folder / "db" / "_ind.db");
    // The hex escape ends at the s, which is no hex digit; a letter from a to f there would be
    // read as part of the number.
    EXPECT_NE(bytes.find("\x8Fsa"), std::string::npos);
    // One question mark stands for each character that the code page lacks, so "Ø€" is stored as
    // two.
    EXPECT_NE(bytes.find("??"), std::string::npos);
    const auto lines = Lines(Dump(folder / "db" / "_ind.db").out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# _ind.db: 11 fields, 1 rows, code page 437");
    // The length counts UTF-8 bytes: Å takes two, which makes 10 up to the third tab. The question
    // marks come back unchanged, as the lost characters cannot be recovered.
    EXPECT_EQ(lines[2].substr(0, 10), "1\tÅsa\t??\t");
}

TEST(KinloomDb, BadDescriptionsAndCommandLinesAreRefusedWithAMessage)
{
    zztest::TempFolder folder;
    struct Case {
        const char *json;
        const char *message;
    };
    // Most messages name the place in the JSON, with list positions counted from 0, so the second
    // event is events[1]. 2023 is not a leap year, and 4294967296 is 2^32, one more than 32 bits
    // can hold. The last text breaks off early, so the message can only name the file.
    const Case cases[] = {
        { "[1, 2]", "the description must be a JSON object" },
        { "{\"events\": [{\"title\": \"no id\"}]}", "events[0].id" },
        { "{\"events\": [{\"id\": 1, \"date\": \"2023-02-29\"}]}", "events[0].date: no such date" },
        { "{\"events\": [{\"id\": 1, \"repeat\": \"daily\"}]}", "events[0].repeat: unknown name" },
        { "{\"events\": [{\"id\": 1}, {\"id\": 1}]}", "events[1].id: identifier 1 used twice" },
        { "{\"individuals\": [{\"id\": 1, \"fatherId\": 4294967296}]}", "individuals[0].fatherId" },
        { "{\"codePage\": 850}", "codePage" },
        { "{\"events\": ", "db.json" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        zztest::WriteFile(folder / "db.json", c.json);
        const auto result = RunProgram(
            zztest::KinloomDbTool(), { "write", (folder / "db.json").string(), (folder / "db").string() });
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // All cases share the output folder, so a table left by one refused description would also
        // fail the cases after it.
        EXPECT_FALSE(std::filesystem::exists(folder / "db" / "_event.db"));
    }

    // Wrong command lines exit with 2 and print the usage, while bad content, as in the cases
    // above, exits with 1. The list covers no command, an unknown one, missing arguments, an
    // impossible date, a negative count and an unknown option.
    for (const std::vector<std::string> &args : { std::vector<std::string> {}, { "frobnicate" },
             { "write", "only-one" }, { "sample", "--date", "2023-02-30", "x" },
             { "random", "--events", "-3", "x" }, { "random", "--colours", "3", "x" }, { "dump" } }) {
        const auto result = RunProgram(zztest::KinloomDbTool(), args);
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
    }
    const auto help = RunProgram(zztest::KinloomDbTool(), { "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("kinloomdb random --events N"), std::string::npos);

    // A table the engine refuses.
    zztest::WriteFile(folder / "broken.db", std::string(3000, 'x'));
    // 3000 equal bytes are no valid table: the file exists and can be read, so the refusal has to
    // come from its content.
    const auto broken = Dump(folder / "broken.db");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("cannot open"), std::string::npos) << broken.err;

    // An engine cut short inside its code, which the loader would meet with SIGBUS.
    zztest::WriteFile(folder / "cut.so", zztest::ReadFile(zztest::EngineLibrary()).substr(0, 65536));
    // The table given here is broken as well, yet the message must be about the engine: the
    // library is checked before any table is opened.
    const auto cut = RunProgram(zztest::KinloomDbTool(),
        { "dump", "--engine", (folder / "cut.so").string(), (folder / "broken.db").string() });
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("missing or damaged"), std::string::npos) << cut.err;
}

TEST(KinloomDb, TheSampleFallsOnItsDay)
{
    zztest::TempFolder folder;
    const auto result
        = RunProgram(zztest::KinloomDbTool(), { "sample", "--date", "2024-02-29", (folder / "db").string() });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto events = Lines(Dump(folder / "db" / "_event.db").out);
    // Two header lines and at least six events; it must be an ASSERT because the lines below index
    // into the vector. The fourth row, events[5], starts on 2024-02-01, which is a Thursday like
    // the 29th, four weeks later.
    ASSERT_GE(events.size(), 8u);
    // The birthday on the day itself (a leap day: 34 years earlier is 1990, so back to 1988).
    EXPECT_EQ(events[2].substr(0, 33), "1\tAnna Berg\t138\t1988-02-29\tCall h");
    // The weekly event on the day's weekday (Thursday = 5), linked to two people and a family.
    EXPECT_NE(events[5].find("Piano lesson\t161\t2024-02-01"), std::string::npos) << events[5];
    // The columns are link id, event id, member id and IsFamily, so these three rows tie event 4
    // to individuals 2 and 3 and to family 1. The patterns start at the tab, leaving the link's
    // own id open.
    const auto links = Dump(folder / "db" / "_nmevt.db").out;
    EXPECT_NE(links.find("\t4\t2\tfalse\n"), std::string::npos);
    EXPECT_NE(links.find("\t4\t3\tfalse\n"), std::string::npos);
    EXPECT_NE(links.find("\t4\t1\ttrue\n"), std::string::npos);
}

TEST(KinloomDb, RandomDatabasesAreRepeatableBySeed)
{
    zztest::TempFolder folder;
    // Writes a database with fixed counts into its own subfolder and returns the event dump, so
    // that only the seed can make two results differ.
    auto write = [&](const std::string &dir, const std::string &seed) {
        const auto result = RunProgram(zztest::KinloomDbTool(),
            { "random", "--events", "300", "--individuals", "50", "--families", "20", "--links", "400",
                "--seed", seed, (folder / dir).string() });
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Dump(folder / dir / "_event.db").out;
    };
    const std::string first = write("a", "7");
    EXPECT_EQ(write("b", "7"), first);
    EXPECT_NE(write("c", "8"), first);

    const auto lines = Lines(first);
    // 300 events and two header lines.
    ASSERT_EQ(lines.size(), 302u);
    int notices = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        std::istringstream row(lines[i]);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        // getline yields no cell after a final tab, so a row ending in blanks comes out short; the
        // resize makes every index up to 20 valid.
        cells.resize(21);
        const std::string &repeat = cells[10];
        EXPECT_TRUE(repeat == "2" || repeat == "4" || repeat == "6") << lines[i];
        // By the column names, cell 6 is RemindOn, 7 RemindUnit, 9 RemindCount and 10 RepeatKind.
        // With unit 2 the count may be 1 to 14, with unit 1 only 1 to 3, and no other unit is
        // accepted.
        if (cells[6] == "true") {
            ++notices;
            const int count = std::stoi(cells[9]);
            EXPECT_TRUE(
                cells[7] == "2" ? count >= 1 && count <= 14 : cells[7] == "1" && count >= 1 && count <= 3);
        }
    }
    // Between a third and two thirds of the 300 events must have a notice. The seed is fixed, so
    // the number is the same on each run and the limits cannot fail by chance.
    EXPECT_GT(notices, 100);
    EXPECT_LT(notices, 200);
    // 400 links and two header lines.
    EXPECT_EQ(Lines(Dump(folder / "a" / "_nmevt.db").out).size(), 402u);
}

TEST(KinloomDb, EngineDaysCountFromTheFirstOfJanuaryOfYearOne)
{
    struct Case {
        const char *date;
        int32_t day;
    };
    // A date without a year falls in year 0, which counts as a leap year of 366 days and ends on
    // day 0. Its 1 January is therefore day -365, and 29 February, the 60th day, is 60 - 366 =
    // -306. Leap years follow the Gregorian rule all the way back: before 2000 lie 1999 * 365 +
    // 499 - 19 + 4 = 730119 days, so 2000-01-01 is day 730120.
    for (const Case &c : { Case { "0001-01-01", 1 }, Case { "--12-31", 0 }, Case { "--01-01", -365 },
             Case { "--02-29", -306 }, Case { "2000-01-01", 730120 }, Case { "1582-10-15", 577736 } }) {
        EXPECT_EQ(kinloomdb::ParseDate(c.date), c.day) << c.date;
    }
    // 1999 has no 29 February, and month and day must be written with two digits.
    EXPECT_THROW(kinloomdb::ParseDate("1999-02-29"), kinloomdb::DescriptionError);
    EXPECT_THROW(kinloomdb::ParseDate("1999-2-3"), kinloomdb::DescriptionError);
}

TEST(TestSupport, StagedFolderRunsProgramsWithTheirEnvironment)
{
    zztest::StagedProgramFolder stage;
    const auto tool = stage.CopyIn(zztest::KinloomDbTool());
    stage.WriteRegistry();
    // The path is compared unescaped, which holds as long as the temporary folder's name has no
    // backslash or quote.
    EXPECT_NE(
        zztest::ReadFile(stage / "registry.reg").find("\"DLLPATH\"=\"" + stage.Folder().string() + "\""),
        std::string::npos);
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nDBPath=custom\r\n");
    ASSERT_TRUE(stage.WriteSampleDatabase("2025-06-01"));
    EXPECT_TRUE(std::filesystem::exists(stage / "custom" / "_event.db"));

    // The file name alone has no slash, so Run takes the copy in the folder; the two system
    // programs below are given by full path and run from where they are.
    const auto help = stage.Run(tool.filename().string(), { "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);

    zztest::RunOptions options;
    options.setEnv["ZZ_PROBE"] = "probe value";
    options.unsetEnv.push_back("HOME");
    const auto env = stage.Run("/usr/bin/env", {}, options);
    EXPECT_EQ(env.exitCode, 0);
    EXPECT_NE(env.out.find("ZZ_PROBE=probe value\n"), std::string::npos);
    // The leading newline keeps a variable whose name merely ends in HOME from matching.
    EXPECT_EQ(env.out.find("\nHOME="), std::string::npos);
    const auto pwd = stage.Run("/bin/pwd");
    // pwd prints the path with symbolic links resolved, so the expected path must be made
    // canonical too, in case the temporary directory is reached through a link.
    EXPECT_EQ(pwd.out, std::filesystem::canonical(stage.Folder()).string() + "\n");

    // The test writes the log itself, to check that the default folder is read and that the final
    // newline adds no empty entry.
    zztest::WriteFile(stage / "vkllog.txt", "Error Closing File\n");
    EXPECT_EQ(stage.ReadLogLines(), std::vector<std::string> { "Error Closing File" });
}

} // namespace

// `random` writes each row as it draws it; the description of the same counts (which benchmarks
// write through WriteDatabase) must give the very same tables, with people and families linked.
TEST(KinloomDb, RandomTablesAreThoseOfTheRandomDescription)
{
    zztest::TempFolder folder;
    kinloomdb::RandomCounts counts;
    counts.events = 400;
    counts.individuals = 120;
    counts.families = 30;
    counts.links = 500;
    counts.seed = 11;
    std::string error;
    // Both databases come from the same counts and seed: one written row by row, the other from
    // the full description held in memory.
    ASSERT_TRUE(kinloomdb::WriteRandomDatabase(counts, (folder / "rows").string(), error)) << error;
    ASSERT_TRUE(
        kinloomdb::WriteDatabase(kinloomdb::RandomDescription(counts), (folder / "json").string(), error))
        << error;
    for (const char *table : { "_event.db", "_ind.db", "_family.db", "_nmevt.db", "_holiday.db" }) {
        const auto rows = Dump(folder / "rows" / table);
        ASSERT_EQ(rows.exitCode, 0) << table << ": " << rows.err;
        // The dumps are compared, not the files, so a difference shows up as readable rows.
        EXPECT_EQ(rows.out, Dump(folder / "json" / table).out) << table;
    }
    // Equal tables would prove little about links if only one kind were drawn, so both families
    // and individuals must occur.
    const std::string links = Dump(folder / "rows" / "_nmevt.db").out;
    EXPECT_NE(links.find("\ttrue\n"), std::string::npos);
    EXPECT_NE(links.find("\tfalse\n"), std::string::npos);
}
