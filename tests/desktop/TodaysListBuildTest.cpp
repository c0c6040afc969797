// Today's list built in a thread of its own beside the run (desktop/TodaysListBuild) over a real
// family database: the rows it hands over are the ones built in place, and it tells due rows
// apart from a day with nothing due before it ends.

#include "desktop/TodaysListBuild.h"

#include "app/ReminderSession.h"
#include "app/settings/SettingsFile.h"
#include "familydb/ErrorLog.h"
#include "reminder/SuppressionList.h"
#include "res/NameTables.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"
#include "zizoridev/list/ReminderRowModel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes a small database into a temporary folder for each test and hands out sessions over it.
class TodaysListBuildTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the settings file below is given the key names from these tables.
        LoadNameTables(ProcessNameTables());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the engine.
        ASSERT_TRUE(zztest::UseLoadedEngine()) << dlerror();
        ASSERT_TRUE(ProcessErrorLog().Open((m_folder / "vkllog.txt").string()));
        m_settings
            = std::make_unique<SettingsFile>((m_folder / "vkl.INI").string(), ProcessNameTables().keys);
        // Midsommar, with its people, and Alone fall on 21 June; Later is noticed from then on.
        const auto description = nlohmann::json::parse(R"({
          "events": [
            {"id": 1, "title": "Midsommar", "type": "people", "date": "1985-06-21", "repeat": "yearly",
             "members": [{"individual": 2}, {"individual": 3}]},
            {"id": 2, "title": "Alone", "type": "people", "date": "1985-06-21", "repeat": "yearly"},
            {"id": 3, "title": "Later", "type": "people", "date": "1985-06-23", "repeat": "yearly",
             "notice": {"count": 3}, "members": [{"individual": 3}]}
          ],
          "individuals": [
            {"id": 3, "firstName": "Eva", "lastName": "Berg"},
            {"id": 2, "firstName": "Nils", "lastName": "Holm"}
          ]
        })");
        std::string error;
        ASSERT_TRUE(kinloomdb::WriteDatabase(description, (m_folder / "custom").string(), error)) << error;
        ASSERT_TRUE(zztest::OpenProgramDatabase(*m_settings, m_folder.Path()));
    }

    void TearDown() override
    {
        // The databases are closed while the error log is still open.
        for (const auto &session : m_sessions)
            session->CloseDatabase();
        ProcessErrorLog().Close();
    }

    // Each call makes a new session owned by the fixture, so the reference stays good to the end
    // of the test. The vector holds pointers, and growing it does not move earlier sessions.
    ReminderSession &Session(const TableDate &today)
    {
        m_sessions.push_back(std::make_unique<ReminderSession>(
            *m_settings, m_suppressions, today, m_folder.Path().string() + "/"));
        return *m_sessions.back();
    }

    static std::vector<std::string> Titles(const ReminderRowModel &rows)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < rows.Count(); ++i)
            titles.push_back(rows.TextAt(i));
        return titles;
    }

    zztest::TempFolder m_folder { "zzlistbuild" };
    std::unique_ptr<SettingsFile> m_settings;
    SuppressionList m_suppressions;
    // Declared last and so destroyed first, before the settings and suppressions the sessions were
    // given.
    std::vector<std::unique_ptr<ReminderSession>> m_sessions;
};

TEST_F(TodaysListBuildTest, HandsOverTheRowsBuiltInPlaceOnceTheyAreKnownDue)
{
    // All three events are due: two fall on this day, and Later, two days off, lies within its
    // notice of 3.
    const TableDate midsummer { 2026, 6, 21 };
    ReminderRowModel expected;
    // The expected rows are built in this thread with a session of their own; the build under test
    // gets another.
    ASSERT_EQ(
        BuildTodaysList(expected, m_suppressions, midsummer, Session(midsummer).Sources()), ScanEnd::Whole);
    ASSERT_EQ(expected.Count(), 3);

    ReminderRowModel rows;
    TodaysListBuild build(rows, Session(midsummer));
    // True can come while the build is still running, so the rows are read only after Finish.
    EXPECT_TRUE(build.WaitUntilRowsAreDue());
    EXPECT_EQ(build.Finish(), ScanEnd::Whole);
    EXPECT_EQ(build.Finish(), ScanEnd::Whole) << "told again, not built again";
    EXPECT_EQ(Titles(rows), Titles(expected));
    EXPECT_EQ(rows.Selection(), 0);
    // The names follow the event's member list, 2 before 3, not the list of individuals, where Eva
    // Berg stands first.
    EXPECT_EQ(rows.TextAt(2), "Midsommar (Nils Holm, Eva Berg)");
}

TEST_F(TodaysListBuildTest, ADayWithNothingDueEndsWithoutRowsKnownDue)
{
    const TableDate winter { 2026, 1, 10 };
    ReminderRowModel rows;
    TodaysListBuild build(rows, Session(winter));
    // With no due row to announce, the wait ends only with the scan itself, and false tells the
    // two outcomes apart.
    EXPECT_FALSE(build.WaitUntilRowsAreDue());
    EXPECT_EQ(build.Finish(), ScanEnd::Whole);
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(TodaysListBuildTest, ABuildLeftUnfinishedIsAwaitedBeforeItsRowsGo)
{
    const TableDate midsummer { 2026, 6, 21 };
    ReminderRowModel rows;
    {
        // Finish is left out on purpose of the check: the closing brace runs the destructor, which
        // has to wait for the thread. The rows are declared outside the block and so outlive the
        // build that fills them.
        TodaysListBuild build(rows, Session(midsummer));
    }
    // Fewer than 3 rows would mean that the build was dropped halfway and not awaited.
    EXPECT_EQ(rows.Count(), 3);
}

} // namespace
