/*
 * Tests the parser of the program's help text, mostly on strings passed to HelpFile::Parse and at
 * the end on files read by HelpFile::Load. A good file starts with the line "VKLHELP 1" and
 * becomes topics made of blocks, which in turn consist of text and link spans. A bad one yields an
 * error kind with a line number and no topics. The last test loads the help file that ships with
 * the program and checks that its links and the requested topics resolve.
 */
#include "help/HelpFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Kind = HelpBlock::Kind;

// These two helpers build the expected spans: plain text has no target, a link carries the context
// number it leads to.
HelpSpan Text(std::string text) { return { std::move(text), std::nullopt }; }
HelpSpan Link(std::string text, HelpContext to) { return { std::move(text), to }; }

TEST(HelpFileTest, ParsesTopicsBlocksAndLinks)
{
    // The input mixes a byte order mark, CRLF line ends, a comment and stray spaces, none of which
    // may reach the topics. Indented lines after a paragraph or an item join it with one space.
    // Four spaces or a tab make text verbatim, where link syntax stays as typed.
    const HelpFile file = HelpFile::Parse("\xEF\xBB\xBFVKLHELP 1\r\n"
                                          "# a comment\r\n"
                                          "@topic 10085   Contents  \r\n"
                                          "First line\r\n"
                                          "  joined with the second.\r\n"
                                          "\r\n"
                                          "- item one [Start](10082) here\r\n"
                                          "  goes on\r\n"
                                          "- [only a link](4294967295)\r\n"
                                          "\r\n"
                                          "    verbatim  [not](10082)\r\n"
                                          "\r\n"
                                          "\r\n"
                                          "\tstill verbatim\r\n"
                                          "\r\n"
                                          "Not links: [a](0) [b](x) [](5) [c] [d](4294967296) [e(6)\r\n"
                                          "@topic 10082 Start Kinloom\r\n");
    ASSERT_TRUE(file.Ok()) << file.Error().Message();
    ASSERT_EQ(file.Topics().size(), 2u);
    const HelpTopic &contents = file.Topics()[0];
    EXPECT_EQ(file.Contents(), &contents);
    EXPECT_EQ(contents.context, 10085u);
    EXPECT_EQ(contents.title, "Contents");
    // The two blank lines inside the verbatim text survive as "\n\n\n", while the blank line after
    // it is dropped. In the last paragraph, target 0, a non-number, an empty label and 4294967296,
    // one more than 32 bits hold, all leave the brackets as ordinary text.
    const std::vector<HelpBlock> expected = {
        { Kind::Paragraph, { Text("First line joined with the second.") } },
        { Kind::ListItem, { Text("item one "), Link("Start", 10082), Text(" here goes on") } },
        { Kind::ListItem, { Link("only a link", 4294967295u) } },
        { Kind::Verbatim, { Text("verbatim  [not](10082)\n\n\nstill verbatim") } },
        { Kind::Paragraph, { Text("Not links: [a](0) [b](x) [](5) [c] [d](4294967296) [e(6)") } },
    };
    EXPECT_EQ(contents.blocks, expected);
    // Targets come in text order. The one in the verbatim block and the malformed ones are absent.
    EXPECT_EQ(contents.Links(), (std::vector<HelpContext> { 10082, 4294967295u }));

    // Find returns a pointer into the topic list, not a copy, so it must not be used after the
    // file object is gone.
    EXPECT_EQ(file.Find(10082), &file.Topics()[1]);
    EXPECT_TRUE(file.Topics()[1].blocks.empty());
    EXPECT_EQ(file.Find(10083), nullptr);
}

TEST(HelpFileTest, EmptyListItemsTakeTheirTextFromTheNextLineOrVanish)
{
    // The first item has no text on its own line and takes "later" from the indented line below.
    // The second is followed by nothing and leaves no block.
    const HelpFile file = HelpFile::Parse("VKLHELP 1\n@topic 7 T\n- \n  later\n\n- \n");
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(file.Find(7)->blocks, (std::vector<HelpBlock> { { Kind::ListItem, { Text("later") } } }));
}

TEST(HelpFileTest, PlainTextForPopups)
{
    const HelpFile file = HelpFile::Parse("VKLHELP 1\n@topic 7 T\nOne [two](8).\n\n- a\n- b\n\n    x  y\n");
    ASSERT_TRUE(file.Ok());
    // A link is reduced to its label. A blank line separates blocks, except that neighbouring list
    // items get a single line break, and the verbatim text keeps its double space.
    EXPECT_EQ(file.Find(7)->PlainText(), "One two.\n\n\u2022 a\n\u2022 b\n\nx  y");
}

TEST(HelpFileTest, RejectsBadFilesWithTheirReasonAndLine)
{
    struct Case {
        const char *name;
        std::string text;
        HelpErrorKind kind;
        // Lines count from one; 0 is expected where the file is recognised as a Windows help file
        // and no line applies.
        std::size_t line;
    };
    const Case cases[] = {
        { "empty", "", HelpErrorKind::NotHelpText, 1 },
        { "other text", "Hello\n@topic 1 A\n", HelpErrorKind::NotHelpText, 1 },
        { "winhelp", std::string("\x3F\x5F\x03\x00\x10\x00\x00\x00", 8), HelpErrorKind::WindowsHelp, 0 },
        { "chm", "ITSF\x03\x00\x00\x00", HelpErrorKind::WindowsHelp, 0 },
        { "newer", "VKLHELP 2\n@topic 1 A\n", HelpErrorKind::NewerVersion, 1 },
        { "nul", std::string("VKLHELP 1\n@topic 1 A\nx\0y\n", 25), HelpErrorKind::NotUtf8, 3 },
        { "latin-1", "VKLHELP 1\n@topic 1 A\n\nM\xFCller\n", HelpErrorKind::NotUtf8, 4 },
        { "overlong", "VKLHELP 1\n@topic 1 \xC0\xAF\n", HelpErrorKind::NotUtf8, 2 },
        { "cut sequence", "VKLHELP 1\n@topic 1 A\xE2\x82", HelpErrorKind::NotUtf8, 2 },
        { "text first", "VKLHELP 1\n\nloose\n@topic 1 A\n", HelpErrorKind::TextBeforeTopic, 3 },
        { "no title", "VKLHELP 1\n@topic 12\n", HelpErrorKind::BadTopicLine, 2 },
        { "zero", "VKLHELP 1\n@topic 0 Zero\n", HelpErrorKind::BadTopicLine, 2 },
        { "too big", "VKLHELP 1\n@topic 4294967296 Big\n", HelpErrorKind::BadTopicLine, 2 },
        { "sign", "VKLHELP 1\n@topic +5 Plus\n", HelpErrorKind::BadTopicLine, 2 },
        { "duplicate", "VKLHELP 1\n@topic 5 A\n@topic 6 B\n@topic 5 C\n", HelpErrorKind::DuplicateTopic, 4 },
        { "directive", "VKLHELP 1\n@topic 5 A\n@title B\n", HelpErrorKind::UnknownDirective, 3 },
        { "glued", "VKLHELP 1\n@topic5 A\n", HelpErrorKind::UnknownDirective, 2 },
    };
    for (const Case &c : cases) {
        const HelpFile file = HelpFile::Parse(c.text);
        EXPECT_EQ(file.Error().kind, c.kind) << c.name;
        EXPECT_EQ(file.Error().line, c.line) << c.name;
        // Some cases have valid topics ahead of the bad line, such as 5 and 6 before the
        // duplicate. They must be discarded as well.
        EXPECT_TRUE(file.Topics().empty()) << c.name;
        EXPECT_FALSE(file.Error().Message().empty()) << c.name;
    }
}

TEST(HelpFileTest, CapsSizeAndTopicCount)
{
    std::string many = "VKLHELP 1\n";
    for (std::size_t i = 1; i <= MaxHelpTopics + 1; ++i)
        many += "@topic " + std::to_string(i) + " T\n";
    EXPECT_EQ(HelpFile::Parse(many).Error().kind, HelpErrorKind::TooManyTopics);
    EXPECT_EQ(HelpFile::Parse(many).Error().line, MaxHelpTopics + 2);

    std::string huge = "VKLHELP 1\n@topic 1 T\n";
    // Pads a valid beginning to one byte over the limit, so that size is the only reason to reject
    // it.
    huge.resize(MaxHelpFileBytes + 1, 'x');
    EXPECT_EQ(HelpFile::Parse(huge).Error().kind, HelpErrorKind::TooLarge);
}

TEST(HelpFileTest, LoadReportsMissingAndUnreadableFilesByPath)
{
    zztest::TempFolder folder;
    const std::string missing = (folder / "vkl.hlp").string();
    const HelpFile none = HelpFile::Load(missing);
    EXPECT_EQ(none.Error().kind, HelpErrorKind::Missing);
    EXPECT_NE(none.Error().Message().find(missing), std::string::npos);

    // A folder exists but cannot be read as a file, which must be told apart from a missing path.
    EXPECT_EQ(HelpFile::Load(folder.Path().string()).Error().kind, HelpErrorKind::Unreadable);

    // The first four bytes are enough to recognise the format, even in a file that ends there.
    zztest::WriteFile(folder / "win.hlp", std::string("\x3F\x5F\x03\x00", 4));
    EXPECT_EQ(HelpFile::Load((folder / "win.hlp").string()).Error().kind, HelpErrorKind::WindowsHelp);

    zztest::WriteFile(folder / "good.hlp", "VKLHELP 1\n@topic 3 Three\nText.\n");
    const HelpFile good = HelpFile::Load((folder / "good.hlp").string());
    ASSERT_TRUE(good.Ok());
    EXPECT_EQ(good.Find(3)->title, "Three");
}

// The file the program ships: it parses, every link leads somewhere, and every topic the program
// asks for is there.
TEST(HelpFileTest, ShippedHelpFile)
{
    const HelpFile file = HelpFile::Load(ZZ_SHIPPED_HELP_FILE);
    ASSERT_TRUE(file.Ok()) << file.Error().Message();
    // Has to be fatal, because the next line dereferences the pointer.
    ASSERT_NE(file.Contents(), nullptr);
    EXPECT_EQ(file.Contents()->context, 10085u);
    for (const HelpContext asked : { 10082u, 10083u, 10084u, 10085u, 10086u })
        EXPECT_NE(file.Find(asked), nullptr) << asked;
    // The window's topic puts the About entry where this platform's window has it: the context
    // menu and Alt+A; the title bar's menu belongs to the window manager.
    ASSERT_NE(file.Find(100), nullptr);
    const std::string window = file.Find(100)->PlainText();
    EXPECT_NE(window.find("context menu"), std::string::npos);
    EXPECT_NE(window.find("Alt+A"), std::string::npos);
    EXPECT_EQ(window.find("title bar"), std::string::npos);
    for (const HelpTopic &topic : file.Topics()) {
        // The parser accepts a topic without any text, so this rule for the shipped file has to be
        // checked here.
        EXPECT_FALSE(topic.blocks.empty()) << topic.context;
        // Link targets are not checked by Parse either: a link to a topic that does not exist
        // still gives a file that is Ok.
        for (const HelpContext target : topic.Links())
            EXPECT_NE(file.Find(target), nullptr) << topic.context << " links to " << target;
    }
}

} // namespace
