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
    EXPECT_EQ(*command.options.date, TableDate(1999, 3, 10));
}

TEST(CommandLine, BadArgumentsAreRefused)
{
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
    };
    for (const auto &arguments : cases) {
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_FALSE(command.error.empty()) << arguments.back();
    }
}

TEST(CommandLine, DateMayFollowAnEqualsSign)
{
    const CommandLine command = ParseCommandLine({ "--list", "--date=1999-03-10" });
    ASSERT_TRUE(command.error.empty()) << command.error;
    EXPECT_EQ(command.options.date, TableDate(1999, 3, 10));
}

// As in GNU programs, arguments are read in order: the first --help or --version ends the
// reading, and an error before it wins.
TEST(CommandLine, HelpAndVersionEndTheReading)
{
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
    ASSERT_TRUE(helpOptions.count("--list") && helpOptions.count("--help") && helpOptions.count("--version"));

    // The completion offered for "zizoridev --<Tab>".
    const char *complete = R"(source "$0"; COMP_WORDS=(zizoridev --); COMP_CWORD=1; _zizoridev
printf '%s\n' "${COMPREPLY[@]}")";
    const zztest::ProgramResult completed = zztest::RunProgram(
        "/bin/bash", { "-c", complete, std::string(ZZ_SOURCE_DIR) + "/share/bash-completion/zizoridev" });
    ASSERT_EQ(completed.exitCode, 0) << completed.err;
    EXPECT_EQ(LongOptions(completed.out, std::regex(R"((--[a-z-]+))")), helpOptions);

    // The manual page writes each option as \-\-name.
    const std::set<std::string> manOptions = [] {
        std::set<std::string> options;
        for (const std::string &option :
            LongOptions(SourceFile("share/zizoridev.1"), std::regex(R"(\\-\\-([a-z][a-z-]*))")))
            options.insert("--" + option);
        return options;
    }();
    EXPECT_EQ(manOptions, helpOptions);
}
