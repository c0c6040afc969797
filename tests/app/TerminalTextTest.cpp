#include "app/TerminalText.h"
#include "res/NameTables.h"

#include <gtest/gtest.h>

#include <cstring>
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
    for (const Case &c : cases) {
        EXPECT_EQ(TerminalText(c.text, c.keepBreaks), c.shown) << c.text;
        // In place, after text that is left alone even where it has controls of its own.
        const std::string before = "kept\x01\r";
        std::string out = before + c.text;
        MakeTerminalText(out, before.size(), c.keepBreaks);
        EXPECT_EQ(out, before + c.shown) << c.text;
    }
}

// Each kind of control at every place of a text longer than a few machine words, so that the
// plain stretches around it pass in words and in single bytes alike.
TEST(TerminalText, AControlIsFoundAtAnyPlace)
{
    const std::string plain = "Anniversary of \xC3\x85sa and Bj\xC3\xB6rn, 25th"; // 36 bytes
    const struct {
        std::string control;
        bool keepBreaks;
        std::string shown;
    } controls[] = {
        { "\x01", false, "\\x01" }, { "\x1F", false, "\\x1F" }, { "\x7F", false, "\\x7F" },
        { "\xC2\x85", false, "\\u0085" }, { "\r\n", true, "\n" },
        { "\xC2\xA9", false, "\xC2\xA9" }, // a C2 character that is text
    };
    for (const auto &c : controls) {
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string text = plain.substr(0, at) + c.control + plain.substr(at);
            const std::string shown = plain.substr(0, at) + c.shown + plain.substr(at);
            EXPECT_EQ(TerminalText(text, c.keepBreaks), shown) << at << ' ' << c.shown;
            std::string inPlace = "kept " + text;
            MakeTerminalText(inPlace, 5, c.keepBreaks);
            EXPECT_EQ(inPlace, "kept " + shown) << at << ' ' << c.shown;
        }
    }
    std::string appended = "kept ";
    AppendTerminalText(appended, "a\tb");
    EXPECT_EQ(appended, "kept a\\x09b");
}

// Details written straight into a listing read as the whole details text made safe at once, with
// controls, breaks and Windows-1252 bytes at the edges of the texts they are made of.
TEST(TerminalText, DetailsWrittenInPlaceReadAsTheWholeTextMadeSafe)
{
    LoadNameTables(ProcessNameTables());
    const struct {
        const char *title;
        const char *note;
        std::string names;
    } cases[] = {
        { "Plain", "", "" },
        { "ends in CR\r", "\nstarts with LF", "Anna Berg" },
        { "\r\n", "\r\n\r\n", "\r\n" },
        { "Tab\there\x1B[0m", "line one\r\nline two\rthree", "Anna\r\nBerg, \x1B[31mRed\x7F" },
        { "\x85 \x81 \x9F", "\xC2\x85", "C1 \xC2\x85 and \xC2\xA9" },
    };
    for (const auto &c : cases) {
        EventRecord record;
        std::strncpy(record.Title, c.title, sizeof record.Title - 1);
        std::strncpy(record.Note, c.note, sizeof record.Note - 1);
        record.EventDate = { 1950, 3, 10 };
        record.RepeatKind = RepeatYearlyOnDate;
        WordingSources sources { { "d MMMM yyyy", "dd/MM/yyyy" }, [&](int32_t) { return c.names; } };
        const TableDate rowDate(2026, 3, 10);
        std::string out = "row\n";
        AppendReminderDetails(out, record, rowDate, sources, kTerminalDetails);
        EXPECT_EQ(out, "row\n" + TerminalText(ReminderDetails(record, rowDate, sources), true)) << c.title;
    }
}
