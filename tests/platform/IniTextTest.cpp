/*
 * Checks how INI text held in a string is searched and edited, with no file on disk involved. Two
 * tables drive the parameterized tests: one looks a key up and compares the value found, the other
 * sets a key under [Main], compares the whole resulting text and then looks the key up again in
 * it. The edits thus rely on the lookup rules that the first table pins down. A last plain test
 * covers the arguments for which an edit must give no text at all.
 */
#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct FindCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its table.
    const char *name;
    std::string text;
    const char *section;
    const char *key;
    // No value means the key must not be found, which differs from an empty string: the bare line
    // "DBPath" is found and reads as "".
    std::optional<std::string> expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const FindCase &c, std::ostream *os) { *os << c.name; }

class SettingsIniFind : public testing::TestWithParam<FindCase> { };

TEST_P(SettingsIniFind, FindsAsTheWindowsCallsDo)
{
    const FindCase &c = GetParam();
    const auto value = IniText::Find(c.text, c.section, c.key);
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
        EXPECT_EQ(std::string(*value), *c.expected);
    }
}

// A value starts after the first '=', so "LaunchExe=run --a=b" gives "run --a=b". Blanks around it
// are dropped but inner ones stay: "=  my data \t" gives "my data". The unclosed "[Broken" does
// not end [Main], so the A=1 below it is still found there.
INSTANTIATE_TEST_SUITE_P(Table, SettingsIniFind,
    testing::Values(FindCase { "plain", "[Main]\nDBPath=custom\n", "Main", "DBPath", "custom" },
        FindCase { "case_of_section_and_key", "[MAIN]\ndbpath=custom\n", "Main", "DBPath", "custom" },
        FindCase { "trimmed", "  [ Main ]  \n\t DBPath \t=  my data \t\r\n", "Main", "DBPath", "my data" },
        FindCase { "first_key_wins", "[Main]\nLaunch=One\nlaunch=Two\n", "Main", "Launch", "One" },
        // Only the first section of a name is searched, as the Windows profile code does.
        FindCase { "first_section_wins", "[Main]\nA=1\n[Main]\nA=2\nB=3\n", "Main", "B", std::nullopt },
        FindCase { "other_section", "[Other]\nDBPath=x\n[Main]\nSize=1\n", "Main", "DBPath", std::nullopt },
        FindCase { "key_before_any_section", "DBPath=x\n[Main]\n", "Main", "DBPath", std::nullopt },
        FindCase { "comment_is_no_key", "[Main]\n;DBPath=x\n", "Main", ";DBPath", std::nullopt },
        FindCase { "semicolons_stay_in_value", "[Main]\nNoRem=7,5,3,1998;9,1,1,1990;\n", "Main", "NoRem",
            "7,5,3,1998;9,1,1,1990;" },
        FindCase { "quotes_stay", "[Main]\nLaunchExe=\"/opt/x y/run\" -a\n", "Main", "LaunchExe",
            "\"/opt/x y/run\" -a" },
        FindCase { "bare_key_is_empty", "[Main]\nDBPath\n", "Main", "DBPath", "" },
        FindCase { "equals_in_value", "[Main]\nLaunchExe=run --a=b\n", "Main", "LaunchExe", "run --a=b" },
        FindCase { "utf8_mark_before_first_section", "\xEF\xBB\xBF[Main]\nA=1\n", "Main", "A", "1" },
        FindCase { "non_ascii_bytes", "[Main]\nDBPath=F\xE4milie/\xC3\xA9t\xE9\n", "Main", "DBPath",
            "F\xE4milie/\xC3\xA9t\xE9" },
        FindCase { "no_final_break", "[Main]\nA=1", "Main", "A", "1" },
        // Lines end at CR LF, LF or a lone CR, whichever the file uses.
        FindCase { "cr_only_lines", "[Other]\rA=0\r[Main]\rDBPath=x\rA=1\r", "Main", "A", "1" },
        FindCase { "mixed_line_ends", "[Main]\r\nB=0\rA=1\nC=2", "Main", "A", "1" },
        FindCase { "header_without_bracket_ignored", "[Main]\n[Broken\nA=1\n", "Main", "A", "1" },
        FindCase { "empty_key_never_found", "[Main]\n=1\n", "Main", "", std::nullopt },
        FindCase { "empty_text", "", "Main", "A", std::nullopt }),
    [](const testing::TestParamInfo<FindCase> &p) { return std::string(p.param.name); });

struct SetCase {
    const char *name;
    std::string before;
    const char *key;
    const char *value;
    // The complete text expected, so a change to any byte outside the edited line fails the case
    // too.
    std::string after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetCase.
void PrintTo(const SetCase &c, std::ostream *os) { *os << c.name; }

class SettingsIniSet : public testing::TestWithParam<SetCase> { };

TEST_P(SettingsIniSet, ChangesOnlyTheOneLine)
{
    const SetCase &c = GetParam();
    const auto after = IniText::Set(c.before, "Main", c.key, c.value);
    // Stops the test here on a refusal, as the lines below dereference the result.
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, c.after);
    const auto readBack = IniText::Find(*after, "Main", c.key);
    ASSERT_TRUE(readBack.has_value());
    EXPECT_EQ(std::string(*readBack), c.value);
}

// A replacement keeps all that stands before the old value but drops blanks after it: "  nORem =
// old value  " becomes "  nORem =  1,2,3,4;". A new key goes directly below the section's last
// key, ahead of blank lines and comments. A new section is set off by one blank line, and one
// already there is reused. Text without a final break still ends without one.
INSTANTIATE_TEST_SUITE_P(Table, SettingsIniSet,
    testing::Values(SetCase { "replace", "[Main]\nA=1\nB=2\n", "A", "9", "[Main]\nA=9\nB=2\n" },
        SetCase { "replace_keeps_spelling_and_spacing", "[main]\n  nORem =  old value  \r\nB=2\r\n", "NoRem",
            "1,2,3,4;", "[main]\n  nORem =  1,2,3,4;\r\nB=2\r\n" },
        SetCase { "replace_bare_key", "[Main]\nA \nB=2\n", "A", "x", "[Main]\nA=x\nB=2\n" },
        SetCase { "replace_last_line_without_break", "[Main]\nA=1", "A", "22", "[Main]\nA=22" },
        SetCase { "replace_with_empty", "[Main]\nNoRem=1,1,1,2000;\n", "NoRem", "", "[Main]\nNoRem=\n" },
        SetCase { "add_key_after_last_key", "[Main]\nA=1\n\n; next\n[X]\nB=2\n", "C", "3",
            "[Main]\nA=1\nC=3\n\n; next\n[X]\nB=2\n" },
        SetCase {
            "add_key_with_crlf", "[Main]\r\nA=1\r\n[X]\r\n", "C", "3", "[Main]\r\nA=1\r\nC=3\r\n[X]\r\n" },
        SetCase { "add_key_to_empty_section", "[Main]\n[X]\n", "C", "3", "[Main]\nC=3\n[X]\n" },
        SetCase { "add_key_at_end_without_break", "[Main]\nA=1", "C", "3", "[Main]\nA=1\nC=3" },
        SetCase { "add_section", "[X]\r\nB=2\r\n", "C", "3", "[X]\r\nB=2\r\n\r\n[Main]\r\nC=3\r\n" },
        SetCase { "add_section_after_blank_line", "[X]\nB=2\n\n", "C", "3", "[X]\nB=2\n\n[Main]\nC=3\n" },
        SetCase { "add_section_without_final_break", "[X]\nB=2", "C", "3", "[X]\nB=2\n\n[Main]\nC=3" },
        SetCase { "new_text", "", "C", "3", "[Main]\nC=3\n" },
        SetCase {
            "replace_with_cr", "[Main]\rDBPath=\rB=2\r", "DBPath", "custom", "[Main]\rDBPath=custom\rB=2\r" },
        SetCase { "add_key_with_cr", "[Main]\rA=1\r[X]\r", "C", "3", "[Main]\rA=1\rC=3\r[X]\r" },
        SetCase { "add_section_with_cr", "[X]\rB=2\r", "C", "3", "[X]\rB=2\r\r[Main]\rC=3\r" },
        SetCase {
            "add_section_with_cr_without_final_break", "[X]\rB=2", "C", "3", "[X]\rB=2\r\r[Main]\rC=3" },
        SetCase { "add_section_after_blank_crlf_line", "[X]\r\nB=2\r\n\r\n", "C", "3",
            "[X]\r\nB=2\r\n\r\n[Main]\r\nC=3\r\n" },
        // The first line's break sets the style of the lines a write adds.
        SetCase { "mixed_takes_the_first_break", "[Main]\rA=1\nB=2\n", "C", "3", "[Main]\rA=1\nB=2\nC=3\r" },
        SetCase {
            "non_ascii_value", "[Main]\nA=1\n", "A", "Gro\xDF/\xC3\xB6", "[Main]\nA=Gro\xDF/\xC3\xB6\n" }),
    [](const testing::TestParamInfo<SetCase> &p) { return std::string(p.param.name); });

TEST(SettingsIniSet, RefusesWhatCannotBeReadBackAsWritten)
{
    // Already holds [Main] and a valid A, so each refusal below is due to the arguments alone.
    const std::string text = "[Main]\nA=1\n";
    // A line break would end the line early and the rest would pose as a key of its own.
    EXPECT_FALSE(IniText::Set(text, "Main", "A", "x\nDBPath=/etc"));
    // A lone CR ends a line as well, so the rest would open a section of its own.
    EXPECT_FALSE(IniText::Set(text, "Main", "A", "x\r[Other]"));
    // The explicit length keeps the NUL in the value; a plain literal would arrive as "x", which
    // is acceptable.
    EXPECT_FALSE(IniText::Set(text, "Main", "A", std::string("x\0y", 3)));
    EXPECT_FALSE(IniText::Set(text, "Main", "", "1"));
    // The line would be "A=B=1", which reads back as key A with the value "B=1".
    EXPECT_FALSE(IniText::Set(text, "Main", "A=B", "1"));
    // The line ";A=1" would be a comment, and its key could not be found again.
    EXPECT_FALSE(IniText::Set(text, "Main", ";A", "1"));
    EXPECT_FALSE(IniText::Set(text, "Main", "[A", "1"));
    // Lookup trims blanks around a key, so this would read back as A.
    EXPECT_FALSE(IniText::Set(text, "Main", " A", "1"));
    EXPECT_FALSE(IniText::Set(text, "Ma]in", "A", "1"));
    EXPECT_FALSE(IniText::Set(text, "", "A", "1"));
}

} // namespace
