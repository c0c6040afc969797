// `zizoridev --list`, `--list --details` and `--list --json`, byte for byte, against outputs
// recorded from the program in listing-golden/ (and a listing over a month of days): the sample database on
// days that show every kind of row (birthdays, anniversaries, plain and linked events, a date without a year,
// advance notices, a one-off event, a series that has ended, the last day of the month, a leap day, a day
// with nothing due) and a generated database of a few hundred events with their links. Whatever changes in
// how the program reads the tables or is linked and loaded, the listing must not change by one byte.
//
// Each output is taken twice on a fresh copy of its database: the first run computes the
// engine's orderings and saves them beside the tables, the second reads them back.
//
// To rewrite the recorded outputs after a deliberate change of the listing (or of the databases
// kinloomdb writes), run the test with ZZ_REGENERATE_LISTING_GOLDEN=1, for example
//   ZZ_REGENERATE_LISTING_GOLDEN=1 ctest --test-dir build/release -R ListingGolden
// and review every changed file with `git diff tests/app/listing-golden` before committing it:
// a regenerated file records whatever the program printed, right or wrong.

#include "StagedProgramTest.h"
#include "engine/include/idapi32.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DaySpanText {
    std::string from;
    std::string to;
};

struct GoldenDatabase {
    std::string name; // the folder of its recorded outputs
    std::vector<std::string> kinloomdb; // the kinloomdb command that writes it, without the folder
    std::vector<std::string> days;
    std::vector<DaySpanText> spans = {};
};

void PrintTo(const GoldenDatabase &database, std::ostream *out) { *out << database.name; }

const GoldenDatabase kDatabases[] = {
    { "sample-2024-02-29", { "sample", "--date", "2024-02-29" }, { "2024-02-29" } },
    { "sample-2025-01-01", { "sample", "--date", "2025-01-01" }, { "2025-01-01" } },
    // One sample on the days round it: the last day of the swimming series and the week after
    // it ended, three notices at once, its own day, a day with nothing, a one-off event's day.
    { "sample-2026-12-21", { "sample", "--date", "2026-12-21" },
        { "2026-11-16", "2026-11-23", "2026-12-19", "2026-12-21", "2026-12-27", "2027-01-30" },
        // A month of days round it, the turn of the year included.
        { { "2026-12-10", "2027-01-09" } } },
    { "sample-2026-12-31", { "sample", "--date", "2026-12-31" }, { "2026-12-31" } },
    { "sample-2027-07-15", { "sample", "--date", "2027-07-15" }, { "2027-07-15" } },
    // kinloomdb's generator depends only on its counts and seed, never on today's date.
    { "random-300",
        { "random", "--events", "300", "--individuals", "600", "--families", "76", "--links", "1500",
            "--seed", "300" },
        { "2024-02-29", "2026-12-31", "2027-07-15" } },
};

const std::filesystem::path kGoldenFolder = ZZ_LISTING_GOLDEN_DIR;

bool Regenerating()
{
    const char *value = std::getenv("ZZ_REGENERATE_LISTING_GOLDEN");
    return value && std::string(value) == "1";
}

// Where two outputs part: the line number and both lines, so that a failure stays readable when
// the outputs run to thousands of lines.
std::string FirstDifference(const std::string &expected, const std::string &actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "the lines are the same; the outputs differ in the final line break";
        if (!moreA || !moreB || lineA != lineB) {
            std::ostringstream text;
            text << "first difference at line " << line
                 << "\n  recorded: " << (moreA ? "\"" + lineA + "\"" : "(end of output)")
                 << "\n  printed:  " << (moreB ? "\"" + lineB + "\"" : "(end of output)");
            return text.str();
        }
    }
}

bool HasSavedOrderings(const std::filesystem::path &folder)
{
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().ends_with(DBI_ORDERS_SUFFIX))
            return true;
    }
    return false;
}

class ListingGolden : public StagedProgramTest, public testing::WithParamInterface<GoldenDatabase> {
protected:
    zztest::ProgramResult List(const std::string &dbPath, const std::vector<std::string> &listArguments)
    {
        stage.WriteSettings("[Main]\r\nDBPath=" + dbPath + "\r\n");
        std::vector<std::string> arguments = { "--list" };
        arguments.insert(arguments.end(), listArguments.begin(), listArguments.end());
        zztest::RunOptions options;
        // A cache folder of the run's own, so that nothing the user's cache holds can reach it.
        options.setEnv = { { "QT_QPA_PLATFORM", "offscreen" }, { "LC_ALL", "en_US.UTF-8" },
            { "XDG_CACHE_HOME", (stage / "cache").string() } };
        options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
        return stage.Run("zizoridev", arguments, options);
    }
};

TEST_P(ListingGolden, PrintsTheRecordedBytesFromComputedAndFromSavedOrderings)
{
    const GoldenDatabase &database = GetParam();
    const std::filesystem::path pristine = stage / "pristine";
    std::vector<std::string> command = database.kinloomdb;
    command.push_back(pristine.string());
    const zztest::ProgramResult written = zztest::RunProgram(zztest::KinloomDbTool(), command);
    ASSERT_EQ(written.exitCode, 0) << written.err;

    struct Case {
        std::vector<std::string> arguments;
        std::string dbPath;
        std::string golden;
    };
    std::vector<Case> cases;
    auto add = [&](std::vector<std::string> arguments, const std::string &file) {
        cases.push_back({ std::move(arguments), "db-" + file, file });
        std::filesystem::copy(
            pristine, stage / cases.back().dbPath, std::filesystem::copy_options::recursive);
    };
    for (const std::string &day : database.days) {
        add({ "--date", day }, day + ".txt");
        add({ "--date", day, "--details" }, day + "-details.txt");
        add({ "--date", day, "--json" }, day + ".json");
    }
    for (const DaySpanText &span : database.spans) {
        const std::string name = "span-" + span.from + "-" + span.to;
        add({ "--from", span.from, "--to", span.to }, name + ".txt");
        add({ "--from", span.from, "--to", span.to, "--details" }, name + "-details.txt");
    }
    // The engine does not save orderings of a table that changed within the last moments (its
    // file times could not tell a later change apart): let the fresh copies settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::filesystem::path goldenFolder = kGoldenFolder / database.name;
    if (Regenerating()) {
        std::filesystem::remove_all(goldenFolder);
        std::filesystem::create_directories(goldenFolder);
    }
    std::map<std::string, std::string> outputs; // by golden file name
    for (const Case &c : cases) {
        SCOPED_TRACE(database.name + " " + c.golden);
        const zztest::ProgramResult first = List(c.dbPath, c.arguments);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        EXPECT_EQ(first.err, "");
        // Otherwise the second run would compute the orderings again and read nothing saved.
        EXPECT_TRUE(HasSavedOrderings(stage / c.dbPath)) << "the first run saved no orderings";
        const zztest::ProgramResult second = List(c.dbPath, c.arguments);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        EXPECT_EQ(second.err, "");
        EXPECT_TRUE(second.out == first.out)
            << "the run from saved orderings printed otherwise: " << FirstDifference(first.out, second.out);

        outputs[c.golden] = first.out;
        const std::filesystem::path goldenPath = goldenFolder / c.golden;
        if (Regenerating()) {
            zztest::WriteFile(goldenPath, first.out);
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(goldenPath))
            << goldenPath << " is missing; ZZ_REGENERATE_LISTING_GOLDEN=1 records it";
        const std::string golden = zztest::ReadFile(goldenPath);
        for (const zztest::ProgramResult *run : { &first, &second }) {
            if (run->out == golden)
                continue;
            // Kept in the test's working folder (the build's) for a whole diff against the record.
            const std::filesystem::path printed
                = std::filesystem::current_path() / "listing-golden-printed" / database.name / c.golden;
            std::filesystem::create_directories(printed.parent_path());
            zztest::WriteFile(printed, run->out);
            ADD_FAILURE() << "run " << (run == &first ? 1 : 2) << " differs from " << goldenPath << ": "
                          << FirstDifference(golden, run->out) << "\n  whole output: " << printed;
        }
    }

    // Each day's JSON holds the text listing's rows, in its order, with the same details.
    for (const std::string &day : database.days) {
        SCOPED_TRACE(database.name + " " + day + ".json");
        QJsonParseError error;
        const QJsonDocument json
            = QJsonDocument::fromJson(QByteArray::fromStdString(outputs[day + ".json"]), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        std::string lines;
        std::string withDetails;
        for (const QJsonValue row : json.array()) {
            EXPECT_EQ(row["day"].toString().toStdString(), day);
            const std::string kind = row["kind"].toString().toStdString();
            EXPECT_EQ(row["picture"].toInt() == 162, kind == "notice") << kind;
            lines += row["title"].toString().toStdString() + "\n";
            withDetails += row["title"].toString().toStdString() + "\n"
                + row["details"].toString().toStdString() + "\n\n";
        }
        EXPECT_EQ(lines, outputs[day + ".txt"]);
        EXPECT_EQ(withDetails, outputs[day + "-details.txt"]);
    }
}

std::string CaseName(const testing::TestParamInfo<GoldenDatabase> &info)
{
    std::string name = info.param.name;
    for (char &c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Databases, ListingGolden, testing::ValuesIn(kDatabases), CaseName);

} // namespace
