#include "FamilyDatabaseFixture.h"

#include "tools/kinloomdb/KinloomDatabase.h"
#include "zizoridev/list/TodaysList.h"
#include "zizoridev/wording/ReminderDetails.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Fixed patterns and no linked names, so that the texts do not depend on the machine's locale.
WordingSources TestSources()
{
    return WordingSources { DatePatterns { "dddd, MMMM d, yyyy", "M/d/yyyy" }, {} };
}

json Event(
    int id, const std::string &title, const json &type, const std::string &date, const std::string &repeat)
{
    return { { "id", id }, { "title", title }, { "type", type }, { "date", date }, { "repeat", repeat } };
}

json WithNotice(json event, int days)
{
    event["notice"] = { { "count", days }, { "unit", "days" } };
    return event;
}

class TodaysList : public FamilyDatabaseFixture {
protected:
    void Build(int32_t year, int32_t month, int32_t day)
    {
        ASSERT_EQ(
            BuildTodaysList(m_rows, m_suppressions, TableDate(year, month, day), m_sources), ScanEnd::Whole);
        ASSERT_EQ(m_rows.Collections().Count(), m_rows.Count()) << "collections in step with the rows";
    }

    ReminderRowModel m_rows;
    SuppressionList m_suppressions;
    WordingSources m_sources = TestSources();
};

TEST_F(TodaysList, NothingDueGivesAnEmptyListWithoutSelection)
{
    OpenDatabase(json::array({ WithNotice(Event(1, "later", "plain", "1990-04-20", "yearly"), 14) }));
    m_rows.AddRow("left from before", 160);
    m_rows.Select(0);
    Build(1999, 3, 10);
    EXPECT_EQ(m_rows.Count(), 0);
    EXPECT_FALSE(m_rows.HasSelection());
    EXPECT_EQ(DetailsOfSelection(m_rows, m_sources), " ");
    EXPECT_EQ(SelectedItemValue(m_rows), 0);
    EXPECT_FALSE(SelectionIsNotice(m_rows));
    EXPECT_FALSE(SuppressRow(m_rows, m_suppressions, 0));
    EXPECT_TRUE(m_suppressions.IsEmpty());
}

TEST_F(TodaysList, RowsInTitleOrderWithTheirCollections)
{
    OpenDatabase(json::array({
        WithNotice(Event(7, "Zoe", "birthday", "1990-03-10", "yearly"), 14),
        WithNotice(Event(8, "anna's party", "plain", "1999-03-15", "once"), 14),
        WithNotice(Event(9, "Bins", "plain", "1999-01-01", "monthlyLastDay"), 60),
    }));
    Build(1999, 3, 10);

    ASSERT_EQ(m_rows.Count(), 4);
    // anna's party: a notice, dated with its occurrence.
    EXPECT_EQ(m_rows.TextAt(0), "(3/15) anna's party");
    EXPECT_EQ(m_rows.ItemValueAt(0), EventNoticeRow);
    EXPECT_TRUE(m_rows.Collections().IsNoticeAt(0));
    EXPECT_EQ(*m_rows.Collections().DateAt(0), TableDate(1999, 3, 15));
    EXPECT_EQ(m_rows.Collections().RecordAt(0)->EventId, 8);
    // Bins: this month's last day and next month's, both within the 60 days.
    EXPECT_THAT(m_rows.TextAt(1), StartsWith("(3/31) Bins"));
    EXPECT_EQ(*m_rows.Collections().DateAt(1), TableDate(1999, 3, 31));
    EXPECT_THAT(m_rows.TextAt(2), StartsWith("(4/30) Bins"));
    EXPECT_EQ(*m_rows.Collections().DateAt(2), TableDate(1999, 4, 30));
    // Zoe's birthday falls today: her own picture, today's date, and no notice of the same day.
    EXPECT_THAT(m_rows.TextAt(3), StartsWith("Zoe - 9th"));
    EXPECT_EQ(m_rows.ItemValueAt(3), EventBirthday);
    EXPECT_FALSE(m_rows.Collections().IsNoticeAt(3));
    EXPECT_EQ(*m_rows.Collections().DateAt(3), TableDate(1999, 3, 10));

    EXPECT_EQ(m_rows.Selection(), 0) << "the first row is selected";
    EXPECT_EQ(SelectedItemValue(m_rows), EventNoticeRow);
    EXPECT_TRUE(SelectionIsNotice(m_rows));
    m_rows.Select(3);
    EXPECT_EQ(SelectedItemValue(m_rows), EventBirthday);
    EXPECT_FALSE(SelectionIsNotice(m_rows));
}

// A record stored with type 162, the code of notice rows, is listed on its own day like any
// other type (title and linked people, its own picture 161), never as an advance notice.
TEST_F(TodaysList, StoredNoticeCodeFallingTodayIsNoNotice)
{
    OpenDatabase(json::array({
        WithNotice(Event(3, "Odd row", 162, "1990-03-10", "yearly"), 14),
        WithNotice(Event(4, "Odd later", 162, "1990-03-12", "yearly"), 14),
    }));
    m_sources.linkedNames = [](int32_t id) { return id == 3 ? std::string("Ada Lund") : std::string(); };
    Build(1999, 3, 10);

    ASSERT_EQ(m_rows.Count(), 2);
    EXPECT_EQ(m_rows.TextAt(0), "(3/12) Odd later") << "a real notice keeps its prefix and picture";
    EXPECT_EQ(m_rows.ItemValueAt(0), EventNoticeRow);
    EXPECT_EQ(m_rows.TextAt(1), "Odd row (Ada Lund)");
    EXPECT_EQ(m_rows.ItemValueAt(1), EventWithPeople);
    EXPECT_FALSE(m_rows.Collections().IsNoticeAt(1));
    EXPECT_EQ(*m_rows.Collections().DateAt(1), TableDate(1999, 3, 10));
}

// The names shown in titles are asked for in one batch first: every row whose title shows them
// (notices too), none of the birthdays or plain rows.
TEST_F(TodaysList, TheNamesOfTheTitlesArePreparedInOneBatch)
{
    OpenDatabase(json::array({
        Event(3, "Odd row", 162, "1990-03-10", "yearly"),
        WithNotice(Event(4, "Party", 161, "1990-03-12", "yearly"), 14),
        Event(5, "Zoe", 138, "1990-03-10", "yearly"),
        Event(6, "Bins", 160, "1990-03-10", "yearly"),
        Event(7, "Meeting", 161, "1990-03-10", "yearly"),
    }));
    std::vector<std::vector<int32_t>> batches;
    bool askedBeforeBatch = false;
    m_sources.prepareLinkedNames = [&](const std::vector<int32_t> &ids) { batches.push_back(ids); };
    m_sources.linkedNames = [&](int32_t id) {
        askedBeforeBatch = askedBeforeBatch || batches.empty();
        return "N" + std::to_string(id);
    };
    Build(1999, 3, 10);

    ASSERT_EQ(batches.size(), 1u);
    std::sort(batches[0].begin(), batches[0].end());
    EXPECT_EQ(batches[0], (std::vector<int32_t> { 3, 4, 7 }));
    EXPECT_FALSE(askedBeforeBatch);
    std::vector<std::string> titles;
    for (int i = 0; i < m_rows.Count(); ++i)
        titles.push_back(m_rows.TextAt(i));
    EXPECT_EQ(titles,
        (std::vector<std::string> {
            "Bins", "Meeting (N7)", "Odd row (N3)", "(3/12) Party (N4)", "Zoe - 9th Birthday" }));
}

// The titles are listed in the table's international order: accented letters with their base
// letter, whatever their case.
TEST_F(TodaysList, TitlesInTheInternationalOrder)
{
    OpenDatabase(json::array({
        Event(1, "Ezra", "plain", "1990-03-10", "yearly"),
        Event(2, "\u00c9mile", "plain", "1990-03-10", "yearly"),
        Event(3, "\u00d6berg", "plain", "1990-03-10", "yearly"),
        Event(4, "emil", "plain", "1990-03-10", "yearly"),
        Event(5, "Olsen", "plain", "1990-03-10", "yearly"),
        Event(6, "\u00c5sa", "plain", "1990-03-10", "yearly"),
        Event(7, "Bo", "plain", "1990-03-10", "yearly"),
    }));
    Build(1999, 3, 10);
    std::vector<std::string> titles;
    for (int i = 0; i < m_rows.Count(); ++i)
        titles.push_back(m_rows.TextAt(i));
    EXPECT_EQ(titles,
        (std::vector<std::string> { "\u00c5sa", "Bo", "emil", "\u00c9mile", "Ezra", "\u00d6berg", "Olsen" }));
}

TEST_F(TodaysList, DetailsOfTheSelectedRowAndItsDate)
{
    OpenDatabase(json::array({
        WithNotice(Event(8, "anna's party", "plain", "1999-03-15", "once"), 14),
        Event(7, "Zoe", "birthday", "1990-03-10", "yearly"),
    }));
    Build(1999, 3, 10);
    ASSERT_EQ(m_rows.Count(), 2);
    for (int row = 0; row < 2; ++row) {
        m_rows.Select(row);
        const std::string details = DetailsOfSelection(m_rows, m_sources);
        EXPECT_EQ(details,
            ReminderDetails(
                *m_rows.Collections().RecordAt(row), *m_rows.Collections().DateAt(row), m_sources));
        EXPECT_THAT(details, HasSubstr(row == 0 ? "anna's party" : "Zoe"));
    }
    m_rows.Select(5);
    EXPECT_EQ(DetailsOfSelection(m_rows, m_sources), " ");
}

// A dismissal made for an occurrence silences that event's notices of occurrences on or after
// its date (until it is dropped once its date has passed); the same event's row for today, and
// other events on that date, still show.
TEST_F(TodaysList, DismissedNoticesStayAway)
{
    json weekly = WithNotice(Event(1, "a weekly", "plain", "1999-03-01", "weekly"), 14);
    weekly["weekday"] = "Monday";
    OpenDatabase(json::array({
        weekly,
        WithNotice(Event(2, "b party", "plain", "1999-03-15", "once"), 14),
        WithNotice(Event(3, "c dinner", "plain", "1999-03-15", "once"), 14),
    }));
    Build(1999, 3, 10);
    ASSERT_EQ(m_rows.Count(), 4); // a weekly 15th and 22nd, b party, c dinner

    m_suppressions.AddSuppression(2, TableDate(1999, 3, 15));
    m_suppressions.AddSuppression(1, TableDate(1999, 3, 22));
    Build(1999, 3, 10);
    ASSERT_EQ(m_rows.Count(), 2);
    EXPECT_THAT(m_rows.TextAt(0), StartsWith("(3/15) a weekly")) << "an occurrence before the dismissed one";
    EXPECT_THAT(m_rows.TextAt(1), StartsWith("(3/15) c dinner")) << "another event on the same date";

    Build(1999, 3, 22);
    ASSERT_GE(m_rows.Count(), 1);
    EXPECT_EQ(m_rows.TextAt(0), "a weekly") << "the day's own row is never dismissed";
    EXPECT_FALSE(m_rows.Collections().IsNoticeAt(0));
    EXPECT_EQ(m_rows.Count(), 1) << "the notice of the 29th is silenced too while the dismissal lasts";
}

TEST_F(TodaysList, SuppressRowRemembersTheRowsOccurrence)
{
    OpenDatabase(json::array({
        WithNotice(Event(8, "anna's party", "plain", "1999-03-15", "once"), 14),
        Event(7, "Zoe", "birthday", "1990-03-10", "yearly"),
    }));
    Build(1999, 3, 10);
    ASSERT_EQ(m_rows.Count(), 2);
    EXPECT_FALSE(SuppressRow(m_rows, m_suppressions, 2));
    EXPECT_FALSE(SuppressRow(m_rows, m_suppressions, -1));
    EXPECT_TRUE(m_suppressions.IsEmpty());

    EXPECT_TRUE(SuppressRow(m_rows, m_suppressions, 0));
    ASSERT_EQ(m_suppressions.Count(), 1u);
    EXPECT_EQ(m_suppressions.Entries()[0].eventId, 8u);
    EXPECT_EQ(m_suppressions.Entries()[0].date, TableDate(1999, 3, 15));
    EXPECT_EQ(m_rows.Count(), 2) << "the row stays until the list is built again";

    Build(1999, 3, 11);
    ASSERT_EQ(m_rows.Count(), 0) << "the dismissed notice is gone the next day";
}

// The family-tree program saving the event table while the list is built: the table is written
// anew in place, as a Paradox program saves it.
class TodaysListOfAChangingTable : public TodaysList {
protected:
    static constexpr int kEvents = 1000; // well over the size that the engine reads whole at open

    static json Events(const std::string &titlePrefix)
    {
        json events = json::array();
        for (int id = 1; id <= kEvents; ++id)
            events.push_back(
                Event(id, titlePrefix + std::to_string(10000 + id), "people", "1990-03-10", "yearly"));
        return events;
    }

    // The bytes of the event table for `events`, written in a folder of their own.
    std::string TableBytes(const json &events) const
    {
        const std::filesystem::path other = *m_folder / "other";
        std::string error;
        EXPECT_TRUE(kinloomdb::WriteDatabase(json { { "events", events } }, other.string(), error)) << error;
        return zztest::ReadFile(other / "_event.db");
    }

    void SaveInPlace(const std::string &bytes) const
    {
        std::ofstream out(*m_folder / "custom" / "_event.db", std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

TEST_F(TodaysListOfAChangingTable, ATableSavedAfterItWasOpenedIsReadInItsNewVersion)
{
    OpenDatabase(Events("old "));
    ASSERT_GT(std::filesystem::file_size(*m_folder / "custom" / "_event.db"), 256u << 10);
    SaveInPlace(TableBytes(Events("new ")));
    Build(1999, 3, 10);
    ASSERT_EQ(m_rows.Count(), kEvents);
    EXPECT_EQ(m_rows.TextAt(0), "new 10001");
    EXPECT_EQ(m_rows.TextAt(kEvents - 1), "new " + std::to_string(10000 + kEvents));
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(TodaysListOfAChangingTable, ATableSavedOverAndOverGivesNoListAndSaysSo)
{
    OpenDatabase(Events("old "));
    const std::string versions[] = { TableBytes(Events("one ")), TableBytes(Events("two ")) };
    int saves = 0;
    // Every time a row is worded, the table is saved again.
    m_sources.linkedNames = [&](int32_t) {
        SaveInPlace(versions[saves++ % 2]);
        return std::string();
    };
    m_rows.AddRow("left from before", 160);
    EXPECT_EQ(
        BuildTodaysList(m_rows, m_suppressions, TableDate(1999, 3, 10), m_sources), ScanEnd::TableChanged);
    EXPECT_EQ(m_rows.Count(), 0);
    EXPECT_EQ(m_rows.Collections().Count(), 0);
    EXPECT_EQ(saves, kListScanAttempts);
    EXPECT_THAT(ReadLog(), HasSubstr("changed every time it was read"));
}

} // namespace
