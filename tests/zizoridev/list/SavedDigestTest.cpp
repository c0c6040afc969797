// The saved digest of the event table: written after a whole scan of a settled table, used by
// the next scan of that very version, and refused for anything else, so that a list never shows
// a row the table no longer holds.
#include "FamilyDatabaseFixture.h"

#include "engine/OwnFile.h"
#include "familydb/EventDigest.h"
#include "familydb/FamilyDatabase.h"
#include "tests/support/OwnFileDamages.h"
#include "tools/kinloomdb/GeneratedDatabases.h"
#include "tools/kinloomdb/KinloomDatabase.h"
#include "zizoridev/list/DaySpan.h"
#include "zizoridev/list/TodaysList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Pair {
    int32_t id;
    std::string title;
    OccurrenceKind kind;
    int32_t day, month, year; // the occurrence

    friend bool operator==(const Pair &, const Pair &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Pair &p)
    {
        return out << p.id << " " << p.title << (p.kind == OccurrenceToday ? " today " : " notice ") << p.day
                   << "." << p.month << "." << p.year;
    }
};

struct Scan {
    std::vector<Pair> pairs;
    bool usedDigest = false;
    ScanEnd end = ScanEnd::Whole;
};

// A scan of the day on `scanner`: opened afresh, or going on from its last scan.
Scan ScanWith(ZizorideVcanner &scanner, const TableDate &day, bool goOn,
    ZizorideVcanner::DigestUse use = ZizorideVcanner::DigestUse::Allowed)
{
    Scan scan;
    if (goOn)
        scanner.Rescan(day);
    else
        scanner.Open(day, use);
    scan.usedDigest = scanner.UsesDigest();
    EventRecord record;
    OccurrenceEntry entry;
    while (scanner.Next(record, entry))
        scan.pairs.push_back({ record.EventId, record.Title, entry.kind, entry.occurrence.Day(),
            entry.occurrence.Month(), entry.occurrence.Year() });
    scan.end = scanner.End();
    return scan;
}

Scan ScanDay(const TableDate &day, ZizorideVcanner::DigestUse use = ZizorideVcanner::DigestUse::Allowed)
{
    ZizorideVcanner scanner;
    return ScanWith(scanner, day, false, use);
}

// Each row of a list: its text, picture code, record key and date.
std::vector<std::string> RowsOf(const ReminderRowModel &rows)
{
    std::vector<std::string> out;
    for (int i = 0; i < rows.Count(); ++i) {
        const TableDate &date = *rows.Collections().DateAt(i);
        out.push_back(rows.TextAt(i) + " | " + std::to_string(rows.ItemValueAt(i)) + " | "
            + std::to_string(rows.Collections().RecordAt(i)->EventId) + " | " + std::to_string(date.Year())
            + "-" + std::to_string(date.Month()) + "-" + std::to_string(date.Day()));
    }
    return out;
}

// Events that fall on 10 March (or are due a notice on it) among many that do not; well over
// the size that the engine reads whole at open. `moreDue`: the events of July fall on 10 March
// as well, in a table of the same size.
json Events(const std::string &titlePrefix, bool moreDue = false)
{
    json events = json::array();
    for (int id = 1; id <= 1200; ++id) {
        const char *date = id % 3 == 2 ? "1990-03-14" : id % 3 == 0 || moreDue ? "1990-03-10" : "1990-07-21";
        json event = { { "id", id }, { "title", titlePrefix + std::to_string(100000 - id) },
            { "type", "plain" }, { "date", date }, { "repeat", "yearly" } };
        if (id % 3 == 2)
            event["notice"] = { { "count", 4 }, { "unit", "days" } };
        events.push_back(event);
    }
    return events;
}

const TableDate kDay(2026, 3, 10);

class SavedDigest : public FamilyDatabaseFixture {
protected:
    fs::path Db() const { return *m_folder / "custom"; }
    fs::path Table() const { return Db() / "_event.db"; }
    fs::path DigestPath() const { return Db() / "_event.db.zzdigest"; }

    // The bytes of the event table for `events`, written in a folder of their own.
    std::string TableBytes(const json &events, const std::string &folder = "other") const
    {
        std::string error;
        EXPECT_TRUE(
            kinloomdb::WriteDatabase(json { { "events", events } }, (*m_folder / folder).string(), error))
            << error;
        return zztest::ReadFile(*m_folder / folder / "_event.db");
    }

    // A whole scan that saves the digest, then one that uses it.
    void SaveDigest()
    {
        ASSERT_FALSE(ScanDay(kDay).usedDigest);
        ASSERT_TRUE(fs::is_regular_file(DigestPath()));
        ASSERT_TRUE(ScanDay(kDay).usedDigest);
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    std::vector<std::string> ListedTitles()
    {
        ReminderRowModel rows;
        EXPECT_EQ(BuildTodaysList(rows, SuppressionList {}, kDay, TestSources()), ScanEnd::Whole);
        std::vector<std::string> titles;
        for (int i = 0; i < rows.Collections().Count(); ++i)
            titles.push_back(rows.Collections().RecordAt(i)->Title);
        return titles;
    }

    static WordingSources TestSources()
    {
        return WordingSources { DatePatterns { "dddd, MMMM d, yyyy", "M/d/yyyy" }, {} };
    }
};

// Over many days of a generated mix of rules, notices and series ends, the scan on the digest
// hands out exactly what the scan of the whole table does.
TEST_F(SavedDigest, GivesWhatTheWholeTableGivesOnEveryDay)
{
    kinloomdb::RandomCounts counts;
    counts.events = 1500;
    counts.seed = 7;
    OpenDatabase(kinloomdb::RandomDescription(counts)["events"], true);
    const std::string tableBefore = zztest::ReadFile(Table());
    SaveDigest();
    // The due rows read a megabyte's worth at a time, a few rows at a time, and a few at a time
    // by a scanner that goes on from day to day keeping the rows it read.
    ZizorideVcanner fewAtATime(ZizorideVcanner::Rows::Read, 2000);
    ZizorideVcanner keeping(ZizorideVcanner::Rows::Kept, 2000);
    int pairs = 0;
    for (TableDate day(2026, 1, 1); day.Month() <= 12; day = TableDate(2026, day.Month() + 1, 1)) {
        for (const int d : { 1, 7, 15, 28 }) {
            const TableDate date(2026, day.Month(), d);
            SCOPED_TRACE(std::to_string(date.Month()) + "-" + std::to_string(date.Day()));
            const Scan whole = ScanDay(date, ZizorideVcanner::DigestUse::Ignored);
            const Scan scans[]
                = { ScanDay(date), ScanWith(fewAtATime, date, false), ScanWith(keeping, date, true) };
            for (const Scan &digest : scans) {
                SCOPED_TRACE(&digest - scans);
                ASSERT_TRUE(digest.usedDigest);
                EXPECT_EQ(digest.end, ScanEnd::Whole);
                EXPECT_EQ(digest.pairs, whole.pairs);
            }
            pairs += static_cast<int>(whole.pairs.size());
        }
    }
    EXPECT_GT(pairs, 1000);
    EXPECT_EQ(zztest::ReadFile(Table()), tableBefore) << "the table itself is never written";
    EXPECT_EQ(ReadLog(), "");
}

// The lists of a span of days, built on one scanner that goes on from day to day, are those of
// each day built on its own: on a saved digest, on the digest the first day's whole scan
// gathered, and when a due row of the digest differs from the table.
TEST_F(SavedDigest, ASpanListsWhatEachDayListsOnItsOwn)
{
    kinloomdb::RandomCounts counts;
    counts.events = 1500;
    counts.seed = 11;
    const json events = kinloomdb::RandomDescription(counts)["events"];
    const DaySpan span { TableDate(2026, 2, 20), TableDate(2026, 3, 12) };
    struct Start {
        const char *name;
        std::function<void()> apply;
    };
    const std::vector<Start> starts = {
        { "a saved digest", [] {} },
        { "no digest yet", [this] { fs::remove(DigestPath()); } },
        { "a digest with a due row that differs",
            [this] {
                const std::string text = zztest::ReadFile(DigestPath());
                EventDigest digest;
                ASSERT_TRUE(EventDigestFile::Parse(std::vector<uint8_t>(text.begin(), text.end()), digest));
                for (EventDigestRow &row : digest.rows)
                    row.eventId += 1;
                ASSERT_TRUE(EventDigestFile::Write(DigestPath().string(), digest));
            } },
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        OpenDatabase(events, true);
        SaveDigest();
        std::vector<std::vector<std::string>> expected;
        ReminderRowModel rows;
        for (TableDate day = span.first; day.Month() < 3 || day.Day() <= 12; day = DayAfter(day)) {
            ASSERT_EQ(BuildTodaysList(rows, SuppressionList {}, day, TestSources()), ScanEnd::Whole);
            expected.push_back(RowsOf(rows));
        }
        start.apply();
        if (HasFatalFailure())
            return;
        std::vector<std::vector<std::string>> listed;
        EXPECT_EQ(BuildListsOverSpan(span, SuppressionList {}, TestSources(),
                      [&](const TableDate &, const ReminderRowModel &day) { listed.push_back(RowsOf(day)); }),
            ScanEnd::Whole);
        EXPECT_EQ(listed, expected);
        EXPECT_TRUE(ScanDay(span.first).usedDigest) << "a good digest is saved";
        TearDown();
    }
}

TEST_F(SavedDigest, ATableChangedMomentsBeforeItWasOpenedGetsNone)
{
    OpenDatabase(Events("e "));
    // A modification time ahead of the clock: the table looks just changed however long this
    // machine took from writing it to opening it.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { std::time(nullptr) + 3600, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, Table().c_str(), times, 0), 0);
    ReopenDatabase("custom");
    EXPECT_FALSE(ScanDay(kDay).usedDigest);
    EXPECT_FALSE(fs::exists(DigestPath()));
}

// Each change leaves in place a digest whose due rows all agree with the new table, which has
// more: only its identity tells the digest from the new table's. The list is the new table's.
TEST_F(SavedDigest, IsRefusedForAnyOtherVersionOfTheTable)
{
    struct Change {
        const char *name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        { "rewritten",
            [this]() {
                const std::string bytes = TableBytes(Events("new ", true));
                fs::copy_file(*m_folder / "other" / "_event.db", Db() / "new.db");
                fs::rename(Db() / "new.db", Table());
                EXPECT_FALSE(bytes.empty());
            } },
        { "rewritten in place with the same size and modification time",
            [this]() {
                const std::string bytes = TableBytes(Events("new ", true));
                struct stat before { };
                ASSERT_EQ(stat(Table().c_str(), &before), 0);
                ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size));
                const int fd = open(Table().c_str(), O_WRONLY);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
                close(fd);
                const struct timespec times[2] = { before.st_atim, before.st_mtim };
                ASSERT_EQ(utimensat(AT_FDCWD, Table().c_str(), times, 0), 0);
                struct stat after { };
                ASSERT_EQ(stat(Table().c_str(), &after), 0);
                ASSERT_EQ(after.st_ino, before.st_ino);
                ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
                ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            } },
        { "the digest of another table copied into place",
            [this]() {
                // A database of its own, scanned so that it has a digest, which then replaces
                // this table's.
                TableBytes(Events("new "), "second");
                TableBytes(Events("new ", true));
                fs::remove(Table());
                fs::copy_file(*m_folder / "other" / "_event.db", Table());
                Settle();
                ReopenDatabase("second");
                ASSERT_FALSE(ScanDay(kDay).usedDigest);
                ASSERT_TRUE(ScanDay(kDay).usedDigest);
                ReopenDatabase("custom");
                fs::copy_file(*m_folder / "second" / "_event.db.zzdigest", DigestPath(),
                    fs::copy_options::overwrite_existing);
            } },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        OpenDatabase(Events("old "), true);
        SaveDigest();
        const std::string oldDigest = zztest::ReadFile(DigestPath());
        change.apply();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ReopenFamilyTable(FamilyTable::Event));
        const Scan scan = ScanDay(kDay);
        EXPECT_FALSE(scan.usedDigest);
        ASSERT_EQ(scan.pairs.size(), 1200u);
        for (const Pair &pair : scan.pairs)
            ASSERT_EQ(pair.title.substr(0, 4), "new ") << pair;
        const std::vector<std::string> titles = ListedTitles();
        ASSERT_EQ(titles.size(), 1200u);
        EXPECT_EQ(titles.front().substr(0, 4), "new ");
        TearDown();
    }
}

// A digest with the table's identity whose rows are not the table's (made by hand, or by a
// program that ordered the titles otherwise): a due row that differs is caught, and the list is
// read from the table.
TEST_F(SavedDigest, ADueRowThatDiffersFromTheTableSendsTheScanToTheTable)
{
    OpenDatabase(Events("e "), true);
    SaveDigest();
    const std::vector<std::string> expected = ListedTitles();
    ASSERT_EQ(expected.size(), 800u);
    // In title order row i is event 1200 - i: row 600 is due on the day, row 602 falls in July.
    struct Forgery {
        const char *name;
        std::size_t row;
        int16_t month; // the row's month in the table
        std::function<void(EventDigestRow &)> apply;
    };
    const std::vector<Forgery> forgeries = {
        { "another key", 600, 3, [](EventDigestRow &row) { row.eventId += 1; } },
        { "another date, due on the day", 602, 7,
            [](EventDigestRow &row) {
                row.eventDate[1] = 3;
                row.eventDate[2] = 10;
            } },
    };
    const std::string text = zztest::ReadFile(DigestPath());
    const std::vector<uint8_t> original(text.begin(), text.end());
    for (const Forgery &forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        EventDigest digest;
        ASSERT_TRUE(EventDigestFile::Parse(original, digest));
        EventDigestRow &row = digest.rows.at(forgery.row);
        ASSERT_EQ(row.eventDate[1], forgery.month);
        forgery.apply(row);
        ASSERT_TRUE(EventDigestFile::Write(DigestPath().string(), digest));
        const Scan scan = ScanDay(kDay);
        EXPECT_TRUE(scan.usedDigest);
        EXPECT_EQ(scan.end, ScanEnd::TableChanged);
        EXPECT_EQ(ListedTitles(), expected);
        // The whole scan that followed saved the table's own digest again.
        EXPECT_TRUE(ScanDay(kDay).usedDigest);
        EXPECT_EQ(ScanDay(kDay).pairs, ScanDay(kDay, ZizorideVcanner::DigestUse::Ignored).pairs);
    }
    EXPECT_EQ(ReadLog(), "");
}

// Whatever else holds the digest's name is ignored; a damaged file is replaced by a good one,
// anything that is not a regular file is left as it is.
TEST_F(SavedDigest, ADamagedFileOrSomethingElseUnderItsNameIsIgnored)
{
    // The common damages, and a digest that passes its checksum with a row too few.
    std::vector<zztest::OwnFileDamage> damages = zztest::CommonOwnFileDamages();
    damages.insert(damages.end(),
        { { "one row short",
            [&](const fs::path &d, const fs::path &) {
                EventDigest digest;
                const std::string text = zztest::ReadFile(d);
                ASSERT_TRUE(EventDigestFile::Parse(std::vector<uint8_t>(text.begin(), text.end()), digest));
                digest.rows.pop_back();
                ASSERT_TRUE(EventDigestFile::Write(d.string(), digest));
            },
            true } });
    for (const zztest::OwnFileDamage &damage : damages) {
        SCOPED_TRACE(damage.name);
        OpenDatabase(Events("e "), true);
        SaveDigest();
        const Scan good = ScanDay(kDay);
        damage.apply(DigestPath(), m_folder->Path());
        if (HasFatalFailure())
            return;
        const fs::file_status status = fs::symlink_status(DigestPath());
        const Scan scan = ScanDay(kDay);
        EXPECT_FALSE(scan.usedDigest);
        EXPECT_EQ(scan.pairs, good.pairs);
        EXPECT_EQ(ScanDay(kDay).usedDigest, damage.replaced);
        if (!damage.replaced) {
            EXPECT_EQ(fs::symlink_status(DigestPath()).type(), status.type()) << "left as it was";
        }
        TearDown();
    }
}

} // namespace
