#include "WordingFixture.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderSentences.h"
#include "zizoridev/wording/ReminderTitle.h"

#include <vector>

namespace {

// Linked names as the family database would give them, recording which events were asked for.
struct Names {
    std::string text;
    // A pointer, so that every copy of this object records into the test's own vector; null means
    // nothing is recorded.
    std::vector<int32_t> *asked = nullptr;
    std::string operator()(int32_t eventId) const
    {
        if (asked)
            asked->push_back(eventId);
        return text;
    }
};

// Fills the patterns and the function that returns names; appendLinkedNames keeps its default
// unless a test sets it afterwards. A vector passed as asked must outlive the result.
WordingSources Sources(DatePatterns patterns, std::string names = {}, std::vector<int32_t> *asked = nullptr)
{
    return WordingSources { std::move(patterns), Names { std::move(names), asked } };
}

} // namespace

TEST_F(WordingTest, TitleForEveryCode)
{
    const TableDate march10(1999, 3, 10);
    const TableDate dec25(1999, 12, 25);
    // storedType goes into the record and code into the call. They differ in the notice rows: 138
    // shown as 162 gets the date prefix and then the birthday wording of the stored type. The
    // number is the shown year minus the event year, 1999 - 1950 = 49. Event year 0 drops the
    // number but keeps both spaces around it, and 2001 gives -2 with the suffix "th". The damaged
    // year gives 1999 + 2147483000 = 2147484999, more than 32 signed bits hold, so the difference
    // needs a wider type.
    const struct {
        const char *name;
        int16_t storedType;
        int code;
        TableDate eventDate;
        TableDate date;
        DatePatterns patterns;
        const char *names;
        const char *title;
    } cases[] = {
        { "birthday", 138, 138, { 1950, 3, 10 }, march10, MonthFirst(), "", "Ann - 49th Birthday" },
        { "birthday without year", 138, 138, { 0, 3, 10 }, march10, MonthFirst(), "", "Ann -  Birthday" },
        { "anniversary", 137, 137, { 1998, 3, 10 }, march10, MonthFirst(), "", "Ann - 1st Anniversary" },
        { "anniversary without year", 137, 137, { 0, 3, 10 }, march10, MonthFirst(), "",
            "Ann -  Anniversary" },
        { "anniversary before it began", 137, 137, { 2001, 3, 10 }, march10, DayFirst(), "",
            "Ann - -2th Anniversary" },
        { "damaged year far away", 138, 138, { -2147483000, 3, 10 }, march10, MonthFirst(), "",
            "Ann - 2147484999th Birthday" },
        { "plain keeps its people out", 160, 160, { 1990, 3, 10 }, march10, MonthFirst(), "Bo Berg", "Ann" },
        { "people, none linked", 161, 161, { 1990, 3, 10 }, march10, MonthFirst(), "", "Ann" },
        { "people", 161, 161, { 1990, 3, 10 }, march10, MonthFirst(), "Bo Berg, Lind Family",
            "Ann (Bo Berg, Lind Family)" },
        { "unknown code reads as people", 99, 99, { 1990, 3, 10 }, march10, MonthFirst(), "Bo Berg",
            "Ann (Bo Berg)" },
        { "notice, month first", 138, 162, { 1950, 3, 10 }, march10, MonthFirst(), "",
            "(3/10) Ann - 49th Birthday" },
        { "notice, day first", 161, 162, { 1950, 12, 25 }, dec25, DayFirst(), "Bo Berg",
            "(25/12) Ann (Bo Berg)" },
        { "notice, year first", 160, 162, { 1950, 12, 25 }, dec25, YearFirst(), "Bo Berg", "(12/25) Ann" },
        { "notice of a stored 162", 162, 162, { 1950, 12, 25 }, dec25, DayFirst(), "Bo Berg",
            "(25/12) Ann (Bo Berg)" },
        { "stored 162 shown as itself", 162, 162, { 1950, 12, 25 }, dec25, DayFirst(), "", "(25/12) Ann" },
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        const EventRecord r = Record("Ann", c.storedType, c.eventDate);
        EXPECT_EQ(ReminderTitle(r, c.code, c.date, Sources(c.patterns, c.names)), c.title);
    }
}

TEST_F(WordingTest, TitleAsksForTheEventsOwnPeople)
{
    std::vector<int32_t> asked;
    EventRecord r = Record("Ann", 161, { 1990, 3, 10 });
    // Differs from the fixture's 42, so the recorded id can only have come from this record.
    r.EventId = 7001;
    ReminderTitle(r, 162, { 1999, 3, 10 }, Sources(MonthFirst(), "x", &asked));
    EXPECT_EQ(asked, std::vector<int32_t> { 7001 });
    // The vector only grows, so the first call's id must go before the second call can be checked.
    asked.clear();
    // The code passed in decides here, not the stored 161: shown as 138 the title has no place for
    // names.
    ReminderTitle(r, 138, { 1999, 3, 10 }, Sources(MonthFirst(), "x", &asked));
    EXPECT_TRUE(asked.empty()) << "a birthday title does not need the people";
}

// A source that adds its names to the text (the kept names do) words titles and details as one
// that returns them, nobody linked included, and its text is not asked for as a string.
TEST_F(WordingTest, NamesAddedByTheSourceReadAsNamesReturned)
{
    for (const std::string names : { "", "Bo Berg, Lind Family" }) {
        SCOPED_TRACE(names);
        const WordingSources returned = Sources(DayFirst(), names);
        // If this text were used after all, it would appear in the wording and break the
        // comparison.
        WordingSources added = Sources(DayFirst(), "never asked");
        // Captures names by reference, which holds because added is used only within this turn of
        // the loop.
        added.appendLinkedNames = [&](std::string &out, int32_t) { out += names; };
        const EventRecord r = Record("Ann", 161, { 1990, 3, 10 });
        // Both codes put the names of a stored 161 in brackets, once without and once with the
        // date prefix.
        for (const int code : { 161, 162 })
            EXPECT_EQ(ReminderTitle(r, code, { 1999, 3, 10 }, added),
                ReminderTitle(r, code, { 1999, 3, 10 }, returned));
        EXPECT_EQ(ReminderDetails(r, { 1999, 3, 10 }, added), ReminderDetails(r, { 1999, 3, 10 }, returned));
    }
}

TEST_F(WordingTest, DetailsOfARealisticEvent)
{
    EventRecord r = Record("Granny's birthday", 138, { 1985, 3, 10 });
    std::strcpy(r.Note, "Call before noon.");
    r.RemindOn = 1;
    r.RemindUnit = NoticeWeeks;
    r.RemindCount = 2;
    r.RepeatKind = RepeatYearlyOnDate;
    // Six blocks in a fixed order, an empty line between each two and no line break after the
    // last. The date line shows the year passed in, 1999, not the event's 1985.
    EXPECT_EQ(ReminderDetails(r, { 1999, 3, 10 }, Sources(DayFirst(), "Maud Lind, Lind Family")),
        "Don't forget: Granny's birthday\r\n"
        "\r\n"
        "10th March, 1999\r\n"
        "\r\n"
        "Call before noon.\r\n"
        "\r\n"
        "Remind me 2 weeks in advance\r\n"
        "\r\n"
        "Repeats yearly on the 10th of March\r\n"
        "\r\n"
        "Maud Lind, Lind Family");
}

TEST_F(WordingTest, DetailsDateLine)
{
    // Two rules meet here. The order of day, month and year follows the long pattern. The event's
    // own year decides whether a year is shown at all: from 1971 on it is, up to 1970 or with year
    // 0 it is not. The year printed is still that of the date passed in.
    const struct {
        const char *name;
        TableDate eventDate;
        DatePatterns patterns;
        const char *line;
    } cases[] = {
        { "day first", { 1985, 3, 10 }, DayFirst(), "10th March, 1999" },
        { "month name first", { 1985, 3, 10 }, { "MMMM d, yyyy", "M/d/yy" }, "March 10th, 1999" },
        { "year first", { 1985, 3, 10 }, YearFirst(), "1999 March, 10th" },
        { "1971 keeps its year", { 1971, 1, 1 }, DayFirst(), "10th March, 1999" },
        { "1970 loses it", { 1970, 12, 31 }, DayFirst(), "10th March" },
        { "no year loses it", { 0, 3, 10 }, DayFirst(), "10th March" },
        { "month first without year", { 1950, 3, 10 }, { "MMMM d, yyyy", "M/d/yy" }, "March 10th" },
        { "year first without year", { 1950, 3, 10 }, YearFirst(), "March 10th" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EventRecord r = Record("T", 160, c.eventDate);
        const std::string text = ReminderDetails(r, { 1999, 3, 10 }, Sources(c.patterns));
        EXPECT_EQ(text.substr(0, text.find("\r\n\r\n", 20)), std::string("Don't forget: T\r\n\r\n") + c.line);
    }
}

TEST_F(WordingTest, DetailsWithoutNoteOrPeopleKeepTheirLines)
{
    // An empty note still gets its separators, hence four line breaks in a row after the date, and
    // the text ends with the separator before the empty names.
    const EventRecord r = Record("T", 161, { 1990, 5, 1 });
    EXPECT_EQ(ReminderDetails(r, { 1999, 5, 1 }, Sources(DayFirst())),
        "Don't forget: T\r\n\r\n1st May, 1999\r\n\r\n\r\n\r\nNo Reminder Set\r\n\r\nDoes Not Repeat\r\n\r\n");
}

TEST_F(WordingTest, AdvanceNoticeSentences)
{
    // Unit 1 is weeks and 2 is days; other units read as no reminder even when the notice is on.
    // Any nonzero value of on counts as on, -1 included. The plural starts at 2, so 0 takes the
    // singular like 1.
    const struct {
        int32_t on;
        int16_t unit, count;
        const char *text;
    } cases[] = {
        { 1, 1, 2, "Remind me 2 weeks in advance" },
        { 1, 1, 1, "Remind me 1 week in advance" },
        { 1, 1, 0, "Remind me 0 week in advance" },
        { 1, 2, 3, "Remind me 3 days in advance" },
        { 1, 2, 1, "Remind me 1 day in advance" },
        { 1, 2, 0, "Remind me 0 day in advance" },
        { 1, 3, 2, "No Reminder Set" },
        { 1, 0, 2, "No Reminder Set" },
        { 0, 1, 2, "No Reminder Set" },
        { -1, 2, 10, "Remind me 10 days in advance" },
    };
    for (const auto &c : cases) {
        EventRecord r;
        r.RemindOn = c.on;
        r.RemindUnit = c.unit;
        r.RemindCount = c.count;
        EXPECT_EQ(AdvanceNoticeText(r), c.text) << c.on << " " << c.unit << " " << c.count;
    }
}

TEST_F(WordingTest, RepeatSentences)
{
    // Weekdays count from 1 for Sunday to 7 for Saturday, and months from 1. Kinds 2 to 10 have a
    // sentence of their own, while 1 and numbers outside the range do not repeat. Arguments that a
    // repeating kind does not use are 0 in its row.
    const struct {
        int kind, day, month, weekNumber, weekDay;
        const char *text;
    } cases[] = {
        { 1, 10, 3, 2, 1, "Does Not Repeat" },
        { 2, 10, 3, 0, 0, "Repeats yearly on the 10th of March" },
        { 3, 0, 5, 2, 1, "Repeats yearly on the 2nd Sunday in May" },
        { 4, 31, 0, 0, 0, "Repeats on the 31st of every month" },
        { 5, 0, 0, 3, 4, "Repeats on the 3rd Wednesday of every month" },
        { 6, 0, 0, 0, 2, "Repeats every Monday" },
        { 7, 0, 0, 0, 6, "Repeats every other Friday" },
        { 8, 0, 11, 0, 5, "Repeats yearly on the last Thursday in November" },
        { 9, 0, 0, 0, 7, "Repeats on the last Saturday of every month" },
        { 10, 0, 0, 0, 0, "Repeats on the last day of every month" },
        { 0, 10, 3, 2, 1, "Does Not Repeat" },
        { 11, 10, 3, 2, 1, "Does Not Repeat" },
        { -2, 10, 3, 2, 1, "Does Not Repeat" },
        // Damaged weekday or month numbers leave the name out instead of reading past a table.
        { 6, 0, 0, 0, 8, "Repeats every " },
        { 2, 10, 13, 0, 0, "Repeats yearly on the 10th of " },
    };
    // RepeatText takes the kind last, whereas the rows list it first.
    for (const auto &c : cases)
        EXPECT_EQ(RepeatText(c.day, c.month, c.weekNumber, c.weekDay, c.kind), c.text) << c.kind;
}
