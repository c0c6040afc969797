#include "WordingFixture.h"
#include "res/TextFormat.h"
#include "zizoridev/wording/HeaderText.h"
#include "zizoridev/wording/LocaleDateParts.h"
#include "zizoridev/wording/OrdinalText.h"

#include <climits>
#include <cstdint>
#include <utility>

TEST(Wording, OrdinalText)
{
    const struct {
        int n;
        const char *text;
    } cases[] = {
        { 1, "1st" },
        { 2, "2nd" },
        { 3, "3rd" },
        { 4, "4th" },
        { 11, "11th" },
        { 12, "12th" },
        { 13, "13th" },
        { 21, "21st" },
        { 22, "22nd" },
        { 23, "23rd" },
        { 101, "101st" },
        { 111, "111st" },
        { 112, "112nd" },
        { 113, "113rd" },
        { 0, "0th" },
        { -1, "-1th" },
        { -2, "-2th" },
        { -11, "-11th" },
        { -21, "-21th" },
        { 1000, "1000th" },
        { INT_MAX, "2147483647th" },
        { INT_MIN, "-2147483648th" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrdinalText(c.n), c.text) << c.n;
    // The widest numbers fill the whole digit buffer, sign included.
    EXPECT_EQ(OrdinalText(INT64_MIN), "-9223372036854775808th");
    EXPECT_EQ(OrdinalText(INT64_MAX), "9223372036854775807th");
}

TEST(Wording, FormatTextFillsOnlyWhatItIsGiven)
{
    EXPECT_EQ(FormatText("Don't forget: "), "Don't forget: ");
    EXPECT_EQ(FormatText("%s (%s)", { "a", "b" }), "a (b)");
    EXPECT_EQ(FormatText("%d%%", { "50" }), "50%");
    EXPECT_EQ(FormatText("%s and %s", { "one" }), "one and ");
    EXPECT_EQ(FormatText("%s", { "x", "surplus" }), "x");
    EXPECT_EQ(FormatText("%x %", { "unused" }), "%x %");
    // An argument's own % is not read again as a placeholder.
    EXPECT_EQ(FormatText("[%s]", { "%s%d" }), "[%s%d]");
    // Placeholders back to back, at either end, and a lone % at the very end.
    EXPECT_EQ(FormatText("%s%s", { "a", "b" }), "ab");
    EXPECT_EQ(FormatText("%%%s%", { "a" }), "%a%");
    EXPECT_EQ(FormatText("%"), "%");
    EXPECT_EQ(FormatText("a%%b%qc"), "a%b%qc");
}

class WordingDateParts : public WordingTest { };

TEST_F(WordingDateParts, ThreeStylesUnderThreePatternOrders)
{
    using P = std::array<std::string, 3>;
    const struct {
        const char *name;
        DatePatterns patterns;
        P details; // 25 December 1998
        P header; // 2 March 1998
        P numbers; // 25 December
    } cases[] = {
        { "month first", MonthFirst(), P { "25th", "December", "1998" }, P { "the 2nd of", "March", "1998" },
            P { "12", "25", "" } },
        { "day first", DayFirst(), P { "25th", "December", "1998" }, P { "the 2nd of", "March", "1998" },
            P { "25", "12", "" } },
        { "year first", YearFirst(), P { "1998", "December", "25th" }, P { "1998", "March", "2nd" },
            P { "12", "25", "" } },
        { "month name first", { "MMMM d, yyyy", "M/d/yy" }, P { "December", "25th", "1998" },
            P { "March", "2nd", "1998" }, P { "12", "25", "" } },
        // Quoted text is literal: its y does not place the year.
        { "quoted letters", { "'by' d MMMM yyyy", "'My' d.M.yyyy" }, P { "25th", "December", "1998" },
            P { "the 2nd of", "March", "1998" }, P { "25", "12", "" } },
        // No letters at all: everything ties and keeps day, month, year.
        { "no letters", { "", "--" }, P { "25th", "December", "1998" }, P { "the 2nd of", "March", "1998" },
            P { "25", "12", "" } },
        // Only a year: day and month tie before it.
        { "year only", { "yyyy", "yy" }, P { "25th", "December", "1998" },
            P { "the 2nd of", "March", "1998" }, P { "25", "12", "" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocaleDateParts(25, 12, 1998, DateStyle::DetailsDate, c.patterns).parts, c.details);
        EXPECT_EQ(LocaleDateParts(2, 3, 1998, DateStyle::HeaderDate, c.patterns).parts, c.header);
        EXPECT_EQ(LocaleDateParts(25, 12, 1998, DateStyle::MonthDayNumbers, c.patterns).parts, c.numbers);
        std::string title = "(";
        AppendMonthDayNumbers(title, 25, 12, c.patterns);
        EXPECT_EQ(title, "(" + c.numbers[0] + "/" + c.numbers[1]);
    }
}

TEST_F(WordingDateParts, YearZeroAndBadMonthGiveEmptyParts)
{
    EXPECT_EQ(LocaleDateParts(10, 3, 0, DateStyle::DetailsDate, DayFirst()).parts,
        (std::array<std::string, 3> { "10th", "March", "" }));
    EXPECT_EQ(LocaleDateParts(10, 13, 1999, DateStyle::DetailsDate, DayFirst()).parts,
        (std::array<std::string, 3> { "10th", "", "1999" }));
    EXPECT_EQ(LocaleDateParts(10, 0, 1999, DateStyle::DetailsDate, DayFirst()).parts[1], "");
}

TEST_F(WordingDateParts, PartsStayWithinTheirCapacity)
{
    // "the -2147483648th of" is 20 characters; part 0 holds 19.
    EXPECT_EQ(
        LocaleDateParts(INT_MIN, 3, 1999, DateStyle::HeaderDate, DayFirst()).parts[0], "the -2147483648th o");
    // A year in part 2 holds 9 characters.
    EXPECT_EQ(LocaleDateParts(1, 3, 1234567890, DateStyle::DetailsDate, DayFirst()).parts[2], "123456789");
    // The numbers of a notice's title, cut as their parts are: part 1 holds 9 characters.
    for (const DatePatterns &patterns : { MonthFirst(), DayFirst() }) {
        for (const auto &[day, month] :
            { std::pair { INT_MIN, INT_MAX }, std::pair { -123456789, 1234567890 } }) {
            const DateParts parts = LocaleDateParts(day, month, 0, DateStyle::MonthDayNumbers, patterns);
            std::string numbers;
            AppendMonthDayNumbers(numbers, day, month, patterns);
            EXPECT_EQ(numbers, parts.parts[0] + "/" + parts.parts[1]) << day << ' ' << month;
        }
    }
    // "September" is exactly 9 and fits whole.
    EXPECT_EQ(LocaleDateParts(1, 9, 1999, DateStyle::DetailsDate, DayFirst()).parts[1], "September");

    // A longer, non-ASCII month name is cut at 9 characters, never inside a character.
    ProcessNameTables().months[11] = "D\xc3\xa9"
                                     "cembre\xc3\xa9\xc3\xa9"; // "Décembreéé", 10 characters
    EXPECT_EQ(LocaleDateParts(1, 12, 1999, DateStyle::DetailsDate, DayFirst()).parts[1],
        "D\xc3\xa9"
        "cembre\xc3\xa9");
}

// The window's header: the day's name, then the header date in the order of the long pattern.
TEST_F(WordingDateParts, HeaderNamesTheDayAndTheDateInTheUsersOrder)
{
    EXPECT_EQ(HeaderText(TableDate(2026, 12, 21), { "dddd d MMMM yyyy", "d/M/yyyy" }),
        "Today is Monday the 21st of December, 2026");
    // The weekday's "dddd" comes first in this pattern and puts the day first.
    EXPECT_EQ(
        HeaderText(TableDate(2026, 9, 23), MonthFirst()), "Today is Wednesday the 23rd of September, 2026");
    EXPECT_EQ(HeaderText(TableDate(2027, 1, 2), YearFirst()), "Today is Saturday 2027 January, 2nd");
}
