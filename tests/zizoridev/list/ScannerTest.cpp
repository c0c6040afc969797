/*
 * Checks which occurrences a scanner hands out for a given day, and in what order, against small
 * tables whose due dates can be worked out by hand. Each test writes its events through the
 * fixture, then runs Scan, which opens the scanner on a day, drains it into Pair values and closes
 * it. The tests reuse one scanner for several scans, so they also check that nothing is carried
 * over from one scan to the next.
 */
#include "FamilyDatabaseFixture.h"

#include "familydb/FamilyDatabase.h"
#include "zizoridev/list/ZizorideVcanner.h"

#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Pair {
    std::string title;
    OccurrenceKind kind;
    int32_t day, month, year; // the occurrence

    // Compares title, kind and date together, so comparing two vectors of pairs checks their order
    // as well as their content.
    friend bool operator==(const Pair &, const Pair &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Pair &p)
    {
        return out << p.title << " " << (p.kind == OccurrenceToday ? "today " : "notice ") << p.day << "."
                   << p.month << "." << p.year;
    }
};

// Takes the day first, while TableDate takes the year first, so the arguments are turned round in
// the call to Open.
std::vector<Pair> Scan(ZizorideVcanner &scanner, int32_t day, int32_t month, int32_t year)
{
    std::vector<Pair> pairs;
    scanner.Open(TableDate(year, month, day));
    // One record and one entry serve the whole loop, so a field that a row leaves blank could
    // still hold the previous row's value; BlankDatesAreNotInherited depends on this reuse.
    EventRecord record;
    OccurrenceEntry entry;
    while (scanner.Next(record, entry))
        pairs.push_back({ record.Title, entry.kind, entry.occurrence.Day(), entry.occurrence.Month(),
            entry.occurrence.Year() });
    scanner.Close();
    return pairs;
}

using Scanner = FamilyDatabaseFixture;

TEST_F(Scanner, TitleOrderAndEntryOrderWithinARecord)
{
    OpenDatabase(json::array({
        { { "id", 1 }, { "title", "Zoe's birthday" }, { "type", "birthday" }, { "date", "1990-03-10" },
            { "repeat", "yearly" } },
        { { "id", 2 }, { "title", "nothing today" }, { "type", "plain" }, { "date", "1990-07-01" },
            { "repeat", "yearly" } },
        { { "id", 3 }, { "title", "Adam's choir" }, { "type", "plain" }, { "date", "1999-03-01" },
            { "repeat", "weekly" }, { "weekday", "Wednesday" },
            { "notice", { { "count", 1 }, { "unit", "weeks" } } } },
        { { "id", 4 }, { "title", "bins" }, { "type", "plain" }, { "date", "1999-01-01" },
            { "repeat", "monthlyLastDay" }, { "notice", { { "count", 21 }, { "unit", "days" } } } },
    }));
    ZizorideVcanner scanner;
    // 10 March 1999 is a Wednesday, so the choir is due that day and, with a week's notice, again
    // for the 17th. The bins fall on 31 March, exactly 21 days ahead. Byte order would put "Zoe"
    // before "bins", since capitals sort first.
    const std::vector<Pair> expected = {
        { "Adam's choir", OccurrenceToday, 10, 3, 1999 },
        { "Adam's choir", OccurrenceNotice, 17, 3, 1999 },
        { "bins", OccurrenceNotice, 31, 3, 1999 },
        { "Zoe's birthday", OccurrenceToday, 10, 3, 1999 },
    };
    EXPECT_EQ(Scan(scanner, 10, 3, 1999), expected)
        << "case-insensitive title order, the day before its notice";
    EXPECT_EQ(Scan(scanner, 10, 3, 1999), expected) << "a second scan starts again from the first row";
    // 2 July is a Friday: the next Wednesday, the 7th, is five days off and inside the week's
    // notice. The bins' notice for 31 July starts only on the 10th.
    EXPECT_EQ(
        Scan(scanner, 2, 7, 1999), (std::vector<Pair> { { "Adam's choir", OccurrenceNotice, 7, 7, 1999 } }))
        << "rows with nothing due are passed over";
}

// The reader leaves blank date fields as they were in the buffer: a row without an end date or
// a fallback must not take those of the row read before it.
TEST_F(Scanner, BlankDatesAreNotInherited)
{
    // The titles run from a to e so that the rows are read in this order. Row 1 carries an end
    // date and a fallback: if row 2 took over the 1995 end, it would vanish from the 1999 scan.
    OpenDatabase(json::array({
        { { "id", 1 }, { "title", "a ended" }, { "type", "plain" }, { "date", "1990-03-10" },
            { "repeat", "yearly" }, { "end", { { "on", "1995-01-01" }, { "unit", "day" } } },
            { "fallbackDate", "1999-01-01" } },
        { { "id", 2 }, { "title", "b no end" }, { "type", "plain" }, { "date", "1990-03-10" },
            { "repeat", "yearly" } },
        { { "id", 3 }, { "title", "c no year, no fallback" }, { "type", "plain" }, { "date", "--03-10" },
            { "repeat", "once" } },
        { { "id", 4 }, { "title", "d no date" }, { "type", "plain" }, { "repeat", "monthlyLastDay" } },
        { { "id", 5 }, { "title", "e last day" }, { "type", "plain" }, { "date", "1990-03-10" },
            { "repeat", "monthlyLastDay" } },
    }));
    ZizorideVcanner scanner;
    EXPECT_EQ(
        Scan(scanner, 10, 3, 1999), (std::vector<Pair> { { "b no end", OccurrenceToday, 10, 3, 1999 } }));
    EXPECT_EQ(
        Scan(scanner, 31, 3, 1999), (std::vector<Pair> { { "e last day", OccurrenceToday, 31, 3, 1999 } }))
        << "a row without a date yields nothing, even after a row with one";
}

// Nor may a row whose "remind on" is blank take the notices of the row before it: the same
// table is read whole and, the second time, through its saved digest.
TEST_F(Scanner, ABlankRemindOnGivesNoNotice)
{
    // With 14 days' notice the windows open on 6 and 7 March, so both rows would be announced on
    // the 10th; only the blank "remind on" keeps the second one out.
    OpenDatabase(
        json::array({
            { { "id", 1 }, { "title", "a with notice" }, { "type", "plain" }, { "date", "1990-03-20" },
                { "repeat", "yearly" }, { "notice", { { "count", 14 }, { "unit", "days" } } } },
            { { "id", 2 }, { "title", "b blank remind on" }, { "type", "plain" }, { "date", "1990-03-21" },
                { "repeat", "yearly" },
                { "notice", { { "count", 14 }, { "unit", "days" }, { "on", false } } } },
        }),
        /*settled=*/true);
    const std::vector<Pair> expected = { { "a with notice", OccurrenceNotice, 20, 3, 1999 } };
    ZizorideVcanner scanner;
    EXPECT_EQ(Scan(scanner, 10, 3, 1999), expected) << "the whole table";
    EXPECT_EQ(Scan(scanner, 10, 3, 1999), expected) << "the saved digest";
}

TEST_F(Scanner, EmptyTableAndUnopenedScanner)
{
    OpenDatabase(json::array());
    ZizorideVcanner scanner;
    EventRecord record;
    OccurrenceEntry entry;
    // Next must return false before any Open, and the two calls to Close must do no harm: the same
    // scanner is used for a real scan afterwards.
    EXPECT_FALSE(scanner.Next(record, entry)) << "never opened";
    scanner.Close();
    scanner.Close();
    EXPECT_EQ(Scan(scanner, 10, 3, 1999), std::vector<Pair> {});
}

TEST_F(Scanner, ClosedDatabaseYieldsNothing)
{
    OpenDatabase(json::array({ { { "id", 1 }, { "title", "daily" }, { "type", "plain" },
        { "date", "1990-03-10" }, { "repeat", "monthlyLastDay" } } }));
    ZizorideVcanner scanner;
    // Shows that the row is due on this day, so the empty result below can only come from the
    // closed database.
    EXPECT_EQ(Scan(scanner, 31, 3, 1999).size(), 1u);
    CloseFamilyDatabase();
    // The test closed the connection itself, so TearDown must not close it again.
    m_open = false;
    EXPECT_EQ(Scan(scanner, 31, 3, 1999), std::vector<Pair> {});
}

} // namespace
