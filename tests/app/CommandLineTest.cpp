#include "app/ListOptions.h"

#include <gtest/gtest.h>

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
    };
    for (const auto &arguments : cases) {
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_FALSE(command.error.empty()) << arguments.back();
    }
}
