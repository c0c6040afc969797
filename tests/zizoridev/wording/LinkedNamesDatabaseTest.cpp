#include "WordingFixture.h"

#include "app/settings/SettingsFile.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"
#include "zizoridev/wording/LinkedNames.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderTitle.h"

#include <dlfcn.h>
#include <memory>

namespace {

// The names as the real engine reads them from tables written by kinloomdb.
class WordingDatabaseTest : public WordingTest {
protected:
    void SetUp() override
    {
        WordingTest::SetUp();
        ASSERT_TRUE(zztest::UseLoadedEngine()) << dlerror();
        ASSERT_TRUE(ProcessErrorLog().Open((m_folder.Path() / "vkllog.txt").string()));
        m_settings = std::make_unique<SettingsFile>(
            (m_folder.Path() / "vkl.INI").string(), ProcessNameTables().keys);

        const auto description = nlohmann::json::parse(R"({
          "events": [
            {"id": 1, "title": "Midsommar", "type": "people", "date": "1985-06-21", "repeat": "yearly",
             "members": [{"individual": 2}, {"family": 7}, {"individual": 99}, {"individual": 3}]},
            {"id": 2, "title": "Alone", "type": "people", "date": "1985-06-22"},
            {"id": 3, "title": "Later", "type": "people", "date": "1985-06-23", "members": [{"individual": 3}]}
          ],
          "individuals": [
            {"id": 3, "firstName": "Åsa", "lastName": "Öberg"},
            {"id": 2, "firstName": "Nils", "lastName": "Holm"}
          ],
          "families": [{"id": 7, "name": "Lindé"}]
        })");
        std::string error;
        ASSERT_TRUE(kinloomdb::WriteDatabase(description, (m_folder.Path() / "custom").string(), error))
            << error;
        ASSERT_TRUE(zztest::OpenProgramDatabase(*m_settings, m_folder.Path()));
    }
    void TearDown() override
    {
        CloseFamilyDatabase();
        ProcessErrorLog().Close();
        WordingTest::TearDown();
    }

private:
    zztest::TempFolder m_folder { "zzwording" };
    std::unique_ptr<SettingsFile> m_settings;
};

TEST_F(WordingDatabaseTest, LinkedNamesFromTheFamilyTables)
{
    // Member 99 is in neither table and is left out; the 1252 names arrive as UTF-8.
    EXPECT_EQ(LinkedNames(1),
        "Nils Holm, Lind\xc3\xa9 Family, \xc3\x85sa \xc3\x96"
        "berg");
    EXPECT_EQ(LinkedNames(2), "");
    EXPECT_EQ(LinkedNames(12345), "");
}

TEST_F(WordingDatabaseTest, KeptReadersGiveTheNamesOfEachEventInAnyOrder)
{
    // One set of readers for every event: each event's links end where the next event's begin,
    // an event without links or unknown in between changes nothing, and asking again gives the
    // same names.
    const auto kept = KeptReadersLinkedNames();
    const std::string first = "Nils Holm, Lind\xc3\xa9 Family, \xc3\x85sa \xc3\x96"
                              "berg";
    const std::string third = "\xc3\x85sa \xc3\x96"
                              "berg";
    const std::vector<std::pair<int32_t, std::string>> asked
        = { { 3, third }, { 2, "" }, { 1, first }, { 12345, "" }, { 3, third }, { 1, first } };
    for (const auto &[id, names] : asked) {
        EXPECT_EQ(kept.NamesOf(id), names) << id;
        EXPECT_EQ(LinkedNames(id), names) << id; // readers of its own, beside the kept ones
    }

    // Looked up in one batch (the events in any order, twice, unknown, without links), then asked
    // one by one: the same names, the family and the member found nowhere among them.
    const auto batch = KeptReadersLinkedNames();
    batch.Prepare({ 3, 12345, 1, 2, 3 });
    for (const auto &[id, names] : asked)
        EXPECT_EQ(batch.NamesOf(id), names) << id;
}

TEST_F(WordingDatabaseTest, KeptNamesMixBatchesAndSingleEvents)
{
    // Events asked for alone, then batches that come before, between and after what is kept
    // (a span's later days): each event keeps its own names.
    const auto kept = KeptReadersLinkedNames();
    EXPECT_EQ(kept.NamesOf(2), "");
    kept.Prepare({ 3 });
    kept.Prepare({ 12345, 1, 2 });
    EXPECT_EQ(kept.NamesOf(3),
        "\xc3\x85sa \xc3\x96"
        "berg");
    kept.Prepare({ 4, 3, 0 });
    EXPECT_EQ(kept.NamesOf(1),
        "Nils Holm, Lind\xc3\xa9 Family, \xc3\x85sa \xc3\x96"
        "berg");
    for (const int32_t id : { 0, 2, 4, 12345 })
        EXPECT_EQ(kept.NamesOf(id), "") << id;
    std::string text = "Names: ";
    kept.AppendNamesOf(text, 3);
    EXPECT_EQ(text,
        "Names: \xc3\x85sa \xc3\x96"
        "berg");
    EXPECT_EQ(kept.NamesOf(3),
        "\xc3\x85sa \xc3\x96"
        "berg");
}

TEST_F(WordingDatabaseTest, TitleAndDetailsAskTheDatabaseByDefault)
{
    EventRecord r = Record("Midsommar", EventWithPeople, { 1985, 6, 21 });
    r.EventId = 1;
    r.RepeatKind = RepeatYearlyOnDate;
    const WordingSources sources { DayFirst() }; // the default linked names: the family database
    const std::string names = "Nils Holm, Lind\xc3\xa9 Family, \xc3\x85sa \xc3\x96"
                              "berg";

    EXPECT_EQ(ReminderTitle(r, EventWithPeople, { 1999, 6, 21 }, sources), "Midsommar (" + names + ")");
    EXPECT_EQ(ReminderTitle(r, EventNoticeRow, { 1999, 6, 21 }, sources), "(21/6) Midsommar (" + names + ")");
    EXPECT_EQ(ReminderDetails(r, { 1999, 6, 21 }, sources),
        "Don't forget: Midsommar\r\n\r\n21st June, 1999\r\n\r\n\r\n\r\nNo Reminder Set\r\n\r\n"
        "Repeats yearly on the 21st of June\r\n\r\n"
            + names);

    r.EventId = 2;
    EXPECT_EQ(ReminderTitle(r, EventWithPeople, { 1999, 6, 22 }, sources), "Midsommar");
}

} // namespace
