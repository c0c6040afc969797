/*
 * Checks how an argument list becomes a CommandLine, and how the options in it become a span of
 * days. ParseCommandLine gets the arguments without the program's name and reports a refusal as
 * text in its error field, so the tests look at that field before they trust the others.
 * SpanOfOptions then turns the parsed options and a given today into a first and last day, or
 * gives no span and an error text. One test instead compares the options named in the help text
 * with those in the bash completion and the manual page, both read from the source tree.
 */
#include "app/ListOptions.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

TEST(CommandLine, NoArgumentsRunsTheWindow)
{
    const CommandLine command = ParseCommandLine({});
    EXPECT_FALSE(command.listing);
    EXPECT_TRUE(command.error.empty());
}

TEST(CommandLine, ListingWithDateAndDetails)
{
    const CommandLine command = ParseCommandLine({ "--list", "--details", "--date", "1999-03-10" });
    ASSERT_TRUE(command.error.empty());
    EXPECT_TRUE(command.listing);
    EXPECT_TRUE(command.options.details);
    ASSERT_TRUE(command.options.date);
    // The assertion before this ends the test if no date was parsed, since reading an empty
    // optional is undefined.
    EXPECT_EQ(*command.options.date, TableDate(1999, 3, 10));
}

TEST(CommandLine, BadArgumentsAreRefused)
{
    // Only the presence of an error is checked here, not its wording. The date rows show that the
    // form is strict: a one-digit month, a year zero and a trailing letter are each refused.
    const std::vector<std::vector<std::string>> cases = {
        { "--details" }, // options only with --list
        { "--list", "--date" }, // date missing
        { "--list", "--date", "1999-02-29" }, // not a day of that year
        { "--list", "--date", "1999-3-10" },
        { "--list", "--date", "0000-01-01" },
        { "--list", "--date", "1999-03-10x" },
        { "--list", "--verbose" },
        { "-list" },
        { "--list", "--details=yes" }, // a flag takes no value
        { "--list", "--bogus=1" },
        { "--list", "--notify" }, // window options are not the listing's
        { "--interactive", "--list" },
        { "--notify=1" },
    };
    for (const auto &arguments : cases) {
        const CommandLine command = ParseCommandLine(arguments);
        // The last argument labels a failure, so a row must hold at least one argument.
        EXPECT_FALSE(command.error.empty()) << arguments.back();
    }
}

TEST(CommandLine, WindowOptions)
{
    const CommandLine command = ParseCommandLine({ "--interactive", "--notify" });
    ASSERT_TRUE(command.error.empty()) << command.error;
    EXPECT_FALSE(command.listing);
    EXPECT_TRUE(command.window.notify);
    EXPECT_TRUE(command.window.interactive);
}

TEST(CommandLine, DateMayFollowAnEqualsSign)
{
    const CommandLine command = ParseCommandLine({ "--list", "--date=1999-03-10" });
    ASSERT_TRUE(command.error.empty()) << command.error;
    // Compared as an optional: a missing date is unequal to the expected one, so it fails here
    // without being dereferenced.
    EXPECT_EQ(command.options.date, TableDate(1999, 3, 10));
}

// As in GNU programs, arguments are read in order: the first --help or --version ends the
// reading, and an error before it wins.
TEST(CommandLine, HelpAndVersionEndTheReading)
{
    // Each row states all three results, so it also proves what must stay unset: --version before
    // --help sets version alone, and the --bogus after --help is never reported.
    const struct {
        std::vector<std::string> arguments;
        bool help, version, error;
    } cases[] = {
        { { "--help" }, true, false, false },
        { { "--version" }, false, true, false },
        { { "--list", "--help", "--bogus" }, true, false, false },
        { { "--version", "--help" }, false, true, false },
        { { "--bogus", "--help" }, false, false, true },
        { { "--help=1" }, false, false, true },
    };
    for (const auto &c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.help, c.help) << c.arguments.front();
        EXPECT_EQ(command.version, c.version) << c.arguments.front();
        EXPECT_EQ(!command.error.empty(), c.error) << c.arguments.front();
    }
}

namespace {

// Collects what the pattern's first group matched, so a pattern without a group does not work
// here. A set drops repeats and order, which lets texts that list the options differently be
// compared.
std::set<std::string> LongOptions(const std::string &text, const std::regex &pattern)
{
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        options.insert((*it)[1]);
    return options;
}

std::string SourceFile(const std::string &relative)
{
    // A file that cannot be opened yields an empty string rather than an error, and the caller
    // then sees it as a text without options.
    std::ifstream in(std::string(ZZ_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Every option the help text names is offered by the bash completion and described in
// the manual page, so that none of them falls behind when an option is added.
TEST(CommandLine, EveryOptionIsCompletedAndDocumented)
{
    const std::set<std::string> helpOptions = LongOptions(HelpText(), std::regex(R"((--[a-z][a-z-]*))"));
    // Guards the comparisons below: if the pattern stopped matching the help text, empty sets
    // could otherwise agree with each other.
    ASSERT_TRUE(helpOptions.count("--list") && helpOptions.count("--help") && helpOptions.count("--version"));

    // The completion offered for "zizoridev --<Tab>".
    const char *complete = R"(source "$0"; COMP_WORDS=(zizoridev --); COMP_CWORD=1; _zizoridev
printf '%s\n' "${COMPREPLY[@]}")";
    // With bash -c, the argument after the command string becomes $0, so the script sources the
    // completion file by that name. COMP_CWORD=1 points at the word "--", the one being completed,
    // and the replies are printed one to a line.
    const zztest::ProgramResult completed = zztest::RunProgram(
        "/bin/bash", { "-c", complete, std::string(ZZ_SOURCE_DIR) + "/share/bash-completion/zizoridev" });
    ASSERT_EQ(completed.exitCode, 0) << completed.err;
    EXPECT_EQ(LongOptions(completed.out, std::regex(R"((--[a-z-]+))")), helpOptions);

    // The manual page writes each option as \-\-name.
    const std::set<std::string> manOptions = [] {
        std::set<std::string> options;
        // The group leaves out the escaped dashes, so \-\-list gives "list", and the plain dashes
        // are put back to match the help text's form.
        for (const std::string &option :
            LongOptions(SourceFile("share/zizoridev.1"), std::regex(R"(\\-\\-([a-z][a-z-]*))")))
            options.insert("--" + option);
        return options;
    }();
    // Equality works both ways: an option left in the manual page after it has gone from the help
    // text fails too.
    EXPECT_EQ(manOptions, helpOptions);
}

TEST(CommandLine, SpansAndTheCalendar)
{
    // A fixed today keeps the expected days independent of the clock. Both ends of a span count,
    // so --days 7 from the 21st ends on the 27th.
    const TableDate today(2026, 12, 21);
    const struct {
        std::vector<std::string> arguments;
        TableDate first, last;
    } cases[] = {
        { { "--list", "--from", "2026-12-01", "--to", "2026-12-31" }, { 2026, 12, 1 }, { 2026, 12, 31 } },
        { { "--list", "--days", "7" }, { 2026, 12, 21 }, { 2026, 12, 27 } },
        { { "--list", "--date", "2027-02-27", "--days=3" }, { 2027, 2, 27 }, { 2027, 3, 1 } },
        { { "--list", "--from=2026-12-30" }, { 2026, 12, 30 }, { 2026, 12, 30 } },
        { { "--list", "--to", "2027-01-02" }, { 2026, 12, 21 }, { 2027, 1, 2 } },
        // Ten years with their leap days is the longest span.
        { { "--list", "--from", "2027-01-01", "--to", "2036-12-31" }, { 2027, 1, 1 }, { 2036, 12, 31 } },
        // The calendar: a year ago to five years ahead, 29 February a common year's 28th.
        { { "--ics", "out.ics" }, { 2025, 12, 21 }, { 2031, 12, 21 } },
        { { "--ics=-", "--from", "2027-01-01" }, { 2027, 1, 1 }, { 2031, 12, 21 } },
        { { "--ics", "-", "--from", "2027-01-01", "--days", "31" }, { 2027, 1, 1 }, { 2027, 1, 31 } },
    };
    for (const auto &c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        // The messages use the second argument as the label, so each row needs at least two.
        ASSERT_TRUE(command.error.empty()) << c.arguments[1] << ": " << command.error;
        // This holds for the --ics rows as well: writing a calendar also counts as listing.
        EXPECT_TRUE(command.listing);
        std::string error;
        const std::optional<DaySpan> span = SpanOfOptions(command.options, today, error);
        ASSERT_TRUE(span) << c.arguments[1] << ": " << error;
        EXPECT_EQ(span->first, c.first) << c.arguments[1];
        EXPECT_EQ(span->last, c.last) << c.arguments[1];
    }
    std::string error;
    ListOptions leap;
    // Naming a calendar file is enough to select the calendar's default span, a year back and five
    // years ahead of today. From 29 February 2028 both ends land in common years, 2027 and 2033.
    leap.calendarFile = "-";
    const std::optional<DaySpan> fromLeapDay = SpanOfOptions(leap, TableDate(2028, 2, 29), error);
    ASSERT_TRUE(fromLeapDay);
    EXPECT_EQ(fromLeapDay->first, TableDate(2027, 2, 28));
    EXPECT_EQ(fromLeapDay->last, TableDate(2033, 2, 28));
    EXPECT_FALSE(ParseCommandLine({ "--list" }).options.IsSpan());
}

TEST(CommandLine, BadSpansAreRefused)
{
    // These are refused by the parser alone, before any today is known, and the texts must match
    // exactly. The -3 row shows that the word after --days is taken as its value even when it
    // starts with a dash.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        { { "--list", "--days", "0" }, "not a number of days from 1 to 3653: 0" },
        { { "--list", "--days", "-3" }, "not a number of days from 1 to 3653: -3" },
        { { "--list", "--days", "3654" }, "not a number of days from 1 to 3653: 3654" },
        { { "--list", "--days", "7x" }, "not a number of days from 1 to 3653: 7x" },
        { { "--list", "--days" }, "--days needs a number of days" },
        { { "--list", "--from", "2027-02-30" }, "not a date: 2027-02-30" },
        { { "--list", "--to" }, "--to needs a date" },
        { { "--list", "--date", "2027-01-01", "--from", "2027-01-01" },
            "--date and --from both name the first day" },
        { { "--list", "--to", "2027-01-01", "--days", "3" }, "--to and --days both name the last day" },
        { { "--from", "2027-01-01" }, "--from is an option of --list or --ics" },
        { { "--json" }, "--json is an option of --list" },
        { { "--ics" }, "--ics needs a file name, or - for standard output" },
        { { "--ics", "a.ics", "--json" }, "--json is an option of --list, not of --ics" },
        { { "--ics", "a.ics", "--date", "2027-01-01" }, "--date is an option of --list, not of --ics" },
        { { "--list", "--ics", "a.ics" }, "--list and --ics cannot be combined" },
        { { "--list", "--json=1" }, "--json takes no value" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error) << c.arguments.back();

    // These parse without error and fail only when the span is worked out. 2027-01-01 to
    // 2037-01-01 is ten years with three leap days, 3653 days, plus the last day itself: 3654. The
    // calendar row ends on 2031-12-21, five years after the today passed below, though no end was
    // given. Three days from 9999-12-30 would need a day in the year 10000.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } spans[] = {
        { { "--list", "--from", "2027-01-02", "--to", "2027-01-01" },
            "the span ends (2027-01-01) before it starts (2027-01-02)" },
        { { "--list", "--from", "2027-01-01", "--to", "2037-01-01" },
            "a span of 3654 days is too long: at most 3653 days (ten years)" },
        { { "--ics", "-", "--from", "2032-01-01" },
            "the span ends (2031-12-21) before it starts (2032-01-01)" },
        { { "--list", "--from", "9999-12-30", "--days", "3" }, "the span runs past the year 9999" },
    };
    for (const auto &c : spans) {
        const CommandLine command = ParseCommandLine(c.arguments);
        // Stops at a parse error, so that the refusal checked next can only come from
        // SpanOfOptions.
        ASSERT_EQ(command.error, "") << c.arguments.back();
        std::string error;
        EXPECT_FALSE(SpanOfOptions(command.options, TableDate(2026, 12, 21), error)) << c.arguments.back();
        EXPECT_EQ(error, c.error);
    }
}
