#include "app/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TerminalText, ControlsAreEscapedAndEverythingElseKept)
{
    struct Case {
        std::string text;
        bool keepBreaks;
        std::string shown;
    };
    const Case cases[] = {
        { "", false, "" },
        { "Plain text \xC3\xA9t\xC3\xA9", false, "Plain text \xC3\xA9t\xC3\xA9" },
        { "a\r\nb", false, "a\\x0D\\x0Ab" },
        { "a\r\nb\r\n", true, "a\nb\n" },
        { "lone\r and\n line\x1B[0m", true, "lone\\x0D and\\x0A line\\x1B[0m" },
        { "\x7F"
          "del\t",
            false, "\\x7Fdel\\x09" },
        // C1 controls in UTF-8 (C2 80..9F); other C2 characters are text.
        { "next\xC2\x85line \xC2\xA9 \xC2\x9F", false, "next\\u0085line \xC2\xA9 \\u009F" },
        { "ends in \xC2", false, "ends in \xC2" },
        { "\x01", false, "\\x01" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TerminalText(c.text, c.keepBreaks), c.shown) << c.text;
}
