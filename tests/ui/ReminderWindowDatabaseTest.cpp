// The reminders window over a real family database (written by kinloomdb, read through the
// engine library): the linked names of its rows and details, and the readers behind them.

#include "app/ReminderSession.h"
#include "app/settings/SettingsFile.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "reminder/SuppressionList.h"
#include "res/NameTables.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"
#include "ui/ButtonTables.h"
#include "ui/CZizoridevDlg.h"
#include "ui/DetailsLabel.h"
#include "ui/ReminderListBox.h"
#include "zizoridev/list/ReminderRowModel.h"
#include "zizoridev/list/TodaysList.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Oberg = "\xc3\x85sa \xc3\x96"
                          "berg"; // the 1252 names arrive as UTF-8
const std::string MidsommarNames = "Nils Holm, Lind\xc3\xa9 Family, " + Oberg;

class ReminderWindowDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        LoadNameTables(ProcessNameTables());
        ASSERT_TRUE(zztest::UseLoadedEngine()) << dlerror();
        ASSERT_TRUE(ProcessErrorLog().Open((m_folder / "vkllog.txt").string()));
        m_settings
            = std::make_unique<SettingsFile>((m_folder / "vkl.INI").string(), ProcessNameTables().keys);
        m_session = std::make_unique<ReminderSession>(
            *m_settings, m_suppressions, m_today, m_folder.Path().string() + "/");
        // Two events today and the notice of a third, linked to people, a family and a member
        // found nowhere (left out).
        const auto description = nlohmann::json::parse(R"({
          "events": [
            {"id": 1, "title": "Midsommar", "type": "people", "date": "1985-06-21", "repeat": "yearly",
             "members": [{"individual": 2}, {"family": 7}, {"individual": 99}, {"individual": 3}]},
            {"id": 2, "title": "Alone", "type": "people", "date": "1985-06-21", "repeat": "yearly"},
            {"id": 3, "title": "Later", "type": "people", "date": "1985-06-23", "repeat": "yearly",
             "notice": {"count": 3}, "members": [{"individual": 3}]}
          ],
          "individuals": [
            {"id": 3, "firstName": "Åsa", "lastName": "Öberg"},
            {"id": 2, "firstName": "Nils", "lastName": "Holm"}
          ],
          "families": [{"id": 7, "name": "Lindé"}]
        })");
        std::string error;
        ASSERT_TRUE(kinloomdb::WriteDatabase(description, (m_folder / "custom").string(), error)) << error;
        ASSERT_TRUE(zztest::OpenProgramDatabase(*m_settings, m_folder.Path()));
    }

    void TearDown() override
    {
        if (m_session != nullptr)
            m_session->CloseDatabase();
        ProcessErrorLog().Close();
    }

    // A window over the session that starts no program; not yet set up.
    std::unique_ptr<CZizoridevDlg> MakeWindow()
    {
        auto window = std::make_unique<CZizoridevDlg>(*m_session);
        window->SetColourDepth(24);
        window->SetProgramStarter([](const std::vector<std::string> &) { return true; });
        return window;
    }

    std::unique_ptr<CZizoridevDlg> SetUpWindow()
    {
        auto window = MakeWindow();
        window->OnInitDialog();
        EXPECT_FALSE(window->EndedAtSetUp());
        return window;
    }

    static std::vector<std::string> Titles(const ReminderRowModel &rows)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < rows.Count(); ++i)
            titles.push_back(rows.TextAt(i));
        return titles;
    }

    static void Select(CZizoridevDlg &window, int row)
    {
        ReminderListBox &list = *window.ListBox();
        list.setCurrentIndex(list.model()->index(row, 0));
    }

    static std::string ShownDetails(const CZizoridevDlg &window)
    {
        return window.Details()->TextBox()->toPlainText().toStdString();
    }

    std::string Log() const { return zztest::ReadFile(m_folder / "vkllog.txt"); }

    zztest::TempFolder m_folder { "zzwindowdb" };
    std::unique_ptr<SettingsFile> m_settings;
    SuppressionList m_suppressions;
    TableDate m_today { 2026, 6, 21 };
    std::unique_ptr<ReminderSession> m_session;
};

TEST_F(ReminderWindowDatabase, RowsAndDetailsShowTheLinkedNamesAsTheListAlwaysHas)
{
    // What the list is with readers of their own for every event: the window must show the same.
    ReminderRowModel expected;
    const WordingSources ownReaders;
    ASSERT_EQ(BuildTodaysList(expected, m_suppressions, m_today, ownReaders), ScanEnd::Whole);
    ASSERT_EQ(expected.Count(), 3);

    auto window = SetUpWindow();
    const ReminderRowModel &rows = window->ListBox()->Rows();
    ASSERT_EQ(rows.Count(), expected.Count());
    // Every row once down the list and back up: the second time the names come from memory.
    for (const int i : { 0, 1, 2, 1, 0 }) {
        Select(*window, i);
        EXPECT_EQ(rows.TextAt(i), expected.TextAt(i)) << i;
        expected.Select(i);
        std::string details = DetailsOfSelection(expected, ownReaders);
        std::erase(details, '\r');
        EXPECT_EQ(ShownDetails(*window), details) << i;
    }

    const std::vector<std::string> titles = Titles(rows);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Alone");
    EXPECT_TRUE(titles[1].ends_with(") Later (" + Oberg + ")")) << titles[1] << ": the notice, with its date";
    EXPECT_EQ(titles[2], "Midsommar (" + MidsommarNames + ")");
    Select(*window, 2);
    EXPECT_TRUE(ShownDetails(*window).ends_with(MidsommarNames));
    window.reset();
    EXPECT_EQ(Log(), "");
}

TEST_F(ReminderWindowDatabase, SourcesOfATestOwnStillWin)
{
    auto window = MakeWindow();
    window->SetWordingSources(
        WordingSources { DatePatterns { "dddd d MMMM yyyy", "d/M/yyyy" }, [](int32_t) { return "Given"; } });
    window->OnInitDialog();
    EXPECT_EQ(Titles(window->ListBox()->Rows()),
        (std::vector<std::string> { "Alone (Given)", "(23/6) Later (Given)", "Midsommar (Given)" }));
    EXPECT_TRUE(ShownDetails(*window).ends_with("Given"));
}

TEST_F(ReminderWindowDatabase, StartingTheFamilyTreeProgramDropsTheReadersBeforeTheDatabaseCloses)
{
    auto window = SetUpWindow();
    window->OnCommand(command::StartFamilyTree);
    hDBIDb handle = nullptr;
    EXPECT_FALSE(GetDatabaseHandle(handle)) << "the database is closed for the family-tree program";

    // A selection after the close finds no names and touches no reader of the closed database.
    Select(*window, 1);
    EXPECT_EQ(ShownDetails(*window).find("Nils"), std::string::npos);
    window.reset();
    // A reader closed after its database logs "Error Closing File".
    EXPECT_EQ(Log().find("Closing"), std::string::npos) << Log();
}

} // namespace
