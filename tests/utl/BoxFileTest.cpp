#include "tests/support/TempFolder.h"
#include "utl/BoxFileFormat.h"
#include "utl/WBoxID.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zztest::TempFolder;
using zztest::WriteFile;

// A block as a box file stores it: header line, then the scrambled text.
std::string Block(std::string_view tag, std::string_view text, std::string_view lineBreak = "\r\n")
{
    // The header counts the plain text while the scrambled bytes follow it, which works only
    // because scrambling keeps the length.
    return std::string(tag) + " " + std::to_string(text.size()) + std::string(lineBreak)
        + BoxFile::Scramble(text);
}

// The four lines before the blocks, in their fixed order: version header, box name, registry
// subkey and the record with its three commas.
const std::string Lines = "BOXID-2\r\nFamily Box\r\nSketchery\\7.0\r\n1,2,3,4\r\n";
// Must stay below Lines and above ParseCases: globals of one source file are initialised in the
// order of their definitions, and each of these is built from the ones before.
const std::string Whole = Lines + Block("CW", "(C) us") + Block("CRT", "thanks\nall") + Block("LCN", "MIT");

// The texts default to empty, so a rejected case, or one whose file ends early, names only what it
// expects.
struct ParseCase {
    const char *name;
    std::string bytes;
    BoxFileError error; // None: accepted
    std::string copyright = {};
    std::string credits = {};
    std::string licence = {};
};

std::string Replace(std::string text, std::string_view from, std::string_view to)
{
    // Changes the first occurrence only. The searched text must occur, since replace throws
    // std::out_of_range when find returns npos.
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. An empty search text would match forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A line break is one CR or LF plus a directly following CR or LF, so CR CR ends one line, not
// two. A missing line among the first four, or before the first block, is an error, but the file
// may end after any block. A length must fit an int and the remaining bytes: 2147483647 parses and
// fails as BlockPastEnd, while 99999999999 is already a bad header. A negative length counts as 0.
// Tags of twelve characters get an error of their own; eleven are merely a wrong tag.
const ParseCase ParseCases[] = {
    { "AllBlocksWithCrLf", Whole, BoxFileError::None, "(C) us", "thanks\nall", "MIT" },
    { "LfOnlyReadsLikeCrLf", ReplaceAll(Whole, "\r\n", "\n"), BoxFileError::None, "(C) us", "thanks\nall",
        "MIT" },
    { "LfCrAndCrCrEachEndOneLine", "BOXID-2\n\rFamily Box\r\rSketchery\r1,2,3,4\n" + Block("CW", "x", "\n\r"),
        BoxFileError::None, "x" },
    { "TrailingWordsAfterALengthAreIgnored", Lines + "CW 2 bytes follow\r\n" + BoxFile::Scramble("ab"),
        BoxFileError::None, "ab" },
    { "VersionZero", Replace(Whole, "BOXID-2", "BOXID-0"), BoxFileError::None, "(C) us", "thanks\nall",
        "MIT" },
    { "VersionFour", Replace(Whole, "BOXID-2", "BOXID-4"), BoxFileError::BadVersion },
    { "NegativeVersion", Replace(Whole, "BOXID-2", "BOXID--1"), BoxFileError::BadVersion },
    { "LowerCaseHeader", Replace(Whole, "BOXID-2", "boxid-1"), BoxFileError::BadHeader },
    { "HeaderWithoutDash", Replace(Whole, "BOXID-2", "BOXID2"), BoxFileError::BadHeader },
    { "HeaderWithoutNumber", Replace(Whole, "BOXID-2", "BOXID-x"), BoxFileError::BadHeader },
    { "RecordWithTwoCommas", Replace(Whole, "1,2,3,4", "1,2,3"), BoxFileError::BadRecord },
    { "RecordWithFourCommas", Replace(Whole, "1,2,3,4", "1,2,3,4,5"), BoxFileError::BadRecord },
    { "EmptyCopyrightBlock", Lines + "CW 0\r\n" + Block("CRT", "c"), BoxFileError::None, "", "c" },
    { "NegativeLengthIsAnEmptyBlock", Lines + "CW -5\r\n" + Block("CRT", "c"), BoxFileError::None, "", "c" },
    { "EndsAfterTheCopyrightBlock", Lines + Block("CW", "only"), BoxFileError::None, "only" },
    { "TextAfterTheLastBreakIsNoLine", Lines + Block("CW", "only") + "CRT 5", BoxFileError::None, "only" },
    { "TextAfterTheLicenceIsIgnored", Whole + "\r\nanything\r\n", BoxFileError::None, "(C) us", "thanks\nall",
        "MIT" },
    { "ZeroByteEndsABlocksText", Lines + Block("CW", std::string("ab\0cd", 5)), BoxFileError::None, "ab" },
    { "CreditsHeaderWithoutNumber", Lines + Block("CW", "x") + "CRT\r\n", BoxFileError::BadBlockHeader },
    { "BlankLineBeforeTheCreditsHeader", Lines + Block("CW", "x") + "\r\n" + Block("CRT", "c"),
        BoxFileError::BadBlockHeader },
    { "LicenceBeforeCredits", Lines + Block("CW", "x") + Block("LCN", "l"), BoxFileError::BadBlockHeader },
    { "WrongFirstTag", Lines + Block("CX", "x"), BoxFileError::BadBlockHeader },
    { "ElevenCharacterWordIsNoTag", Lines + "ABCDEFGHIJK 1\r\nx", BoxFileError::BadBlockHeader },
    { "TwelveCharacterTag", Lines + "CWCWCWCWCWCW 1\r\nx", BoxFileError::TagTooLong },
    { "LengthPastTheEnd", Lines + "CW 50\r\nabc", BoxFileError::BlockPastEnd },
    { "LargestIntLength", Lines + "CW 2147483647\r\nabc", BoxFileError::BlockPastEnd },
    { "LengthBeyondInt", Lines + "CW 99999999999\r\nabc", BoxFileError::BadBlockHeader },
    { "CreditsPastTheEnd", Lines + Block("CW", "x") + "CRT 9\r\nab", BoxFileError::BlockPastEnd },
    { "EmptyFile", "", BoxFileError::MissingLine },
    { "HeaderWithoutLineBreak", "BOXID-1", BoxFileError::MissingLine },
    { "EndsAfterTheRecord", Lines, BoxFileError::MissingLine },
};

class BoxFileParse : public testing::TestWithParam<ParseCase> { };

TEST_P(BoxFileParse, AcceptsOrRejectsWithItsReason)
{
    const ParseCase &c = GetParam();
    WBoxID box;
    const bool accepted = box.ParseBoxBytes(c.bytes);
    EXPECT_EQ(box.LastError(), c.error) << BoxFileErrorText(box.LastError());
    EXPECT_EQ(accepted, c.error == BoxFileError::None);
    EXPECT_EQ(box.IsLoaded(), accepted);
    if (accepted) {
        EXPECT_EQ(box.BoxName(), "Family Box");
        EXPECT_EQ(box.CopyrightText(), c.copyright);
        EXPECT_EQ(box.CreditsText(), c.credits);
        EXPECT_EQ(box.LicenceText(), c.licence);
    } else {
        // Nothing half-read survives a rejection.
        EXPECT_EQ(box.Version(), 3);
        // Cases such as CreditsPastTheEnd fail only after the four lines and a whole block were
        // read, so these fields are empty only if the rejection clears them.
        EXPECT_TRUE(box.BoxName().empty() && box.RegistrySubkey().empty() && box.CopyrightText().empty());
    }
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, BoxFileParse, testing::ValuesIn(ParseCases),
    [](const testing::TestParamInfo<ParseCase> &param) { return std::string(param.param.name); });

TEST(BoxFile, FieldsOfAnAcceptedFile)
{
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxBytes(Whole));
    // Differs from the 3 that a rejected box reports, so the number must come from the file.
    EXPECT_EQ(box.Version(), 2);
    EXPECT_EQ(box.RegistrySubkey(), "Sketchery\\7.0");
    EXPECT_EQ(box.Record4(), "1,2,3,4");
}

TEST(BoxFile, ARejectionResetsWhatAnEarlierParseLoaded)
{
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxBytes(Whole));
    EXPECT_FALSE(box.ParseBoxBytes(Replace(Whole, "1,2,3,4", "1,2")));
    EXPECT_FALSE(box.IsLoaded());
    EXPECT_EQ(box.Version(), 3);
    EXPECT_EQ(box.LicenceText(), "");
}

// After a header ended by a single LF, a block whose first byte is itself a line break loses
// that byte to the break and is read one byte late; a CR LF header keeps it.
TEST(BoxFile, BlockAfterASingleLineBreakIsReadOneByteLate)
{
    // Behind "CW 3" and a lone LF, the block's own LF is taken as the second half of the break,
    // and the three bytes read are a, b and X. Behind CR LF the break is complete, the block is
    // read whole and X is left over as text without a line break. Without the X the late read
    // would run past the end.
    const std::string raw = "\nab"; // the stored (scrambled) bytes of a three-byte block
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxBytes(Lines + "CW 3\n" + raw + "X"));
    EXPECT_EQ(box.CopyrightText(), BoxFile::Unscramble("abX"));
    ASSERT_TRUE(box.ParseBoxBytes(Lines + "CW 3\r\n" + raw + "X"));
    EXPECT_EQ(box.CopyrightText(), BoxFile::Unscramble(raw));
}

TEST(BoxFile, FileThatCannotBeReadIsRejected)
{
    TempFolder folder;
    WBoxID box;
    // Loads a box first, so that the empty state below is the work of the failed read.
    ASSERT_TRUE(box.ParseBoxBytes(Whole));
    EXPECT_FALSE(box.ParseBoxFile((folder / "missing.id").string()));
    EXPECT_EQ(box.LastError(), BoxFileError::Unreadable);
    EXPECT_FALSE(box.IsLoaded());
    EXPECT_FALSE(box.ParseBoxFile(folder.Path().string())); // a folder
    EXPECT_EQ(box.LastError(), BoxFileError::Unreadable);
}

TEST(BoxFile, ScramblingHidesTheTextAndIsUndone)
{
    // Bytes above 0x7F and a control character have to survive the round trip too. A zero byte is
    // left out, as it would end a block's text in a file.
    const std::string text = "Copyright (C) 2026 \xC3\xA9\xFF\x01";
    const std::string scrambled = BoxFile::Scramble(text);
    EXPECT_EQ(scrambled.find("Copyright"), std::string::npos);
    EXPECT_EQ(BoxFile::Unscramble(scrambled), text);
}

TEST(BoxFile, WrittenFilesReadBackEvenWithLineBreaksAtBlockStarts)
{
    BoxFile::Contents contents;
    contents.version = 1;
    contents.boxName = "";
    contents.registrySubkey = "Zizoridev\\1.0";
    contents.record4 = "a,b,c,d";
    // The three notices start with CR LF, LF and CR. The comparisons are exact, so a byte lost to
    // a header's line break or a block read late would show.
    contents.copyrightText = "\r\n(C) 2026\n";
    contents.creditsText = "\nfirst\n\nsecond";
    contents.licenceText = "\rMIT";
    const auto bytes = BoxFile::Write(contents);
    ASSERT_TRUE(bytes);
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxBytes(*bytes)) << BoxFileErrorText(box.LastError());
    EXPECT_EQ(box.Version(), 1);
    EXPECT_EQ(box.BoxName(), "");
    EXPECT_EQ(box.RegistrySubkey(), contents.registrySubkey);
    EXPECT_EQ(box.Record4(), contents.record4);
    EXPECT_EQ(box.CopyrightText(), contents.copyrightText);
    EXPECT_EQ(box.CreditsText(), contents.creditsText);
    EXPECT_EQ(box.LicenceText(), contents.licenceText);
}

TEST(BoxFile, WriterRefusesWhatWouldNotReadBack)
{
    struct Case {
        const char *name;
        void (*change)(BoxFile::Contents &);
        BoxFile::WriteError error;
    };
    const Case cases[] = {
        { "version 4", [](BoxFile::Contents &c) { c.version = 4; }, BoxFile::WriteError::BadVersion },
        { "line break in name", [](BoxFile::Contents &c) { c.boxName = "a\nb"; },
            BoxFile::WriteError::LineBreakInLine },
        { "CR in subkey", [](BoxFile::Contents &c) { c.registrySubkey = "a\rb"; },
            BoxFile::WriteError::LineBreakInLine },
        { "record of three fields", [](BoxFile::Contents &c) { c.record4 = "a,b,c"; },
            BoxFile::WriteError::BadRecord },
        { "zero in a notice", [](BoxFile::Contents &c) { c.licenceText = std::string("a\0b", 3); },
            BoxFile::WriteError::ZeroInNotice },
    };
    for (const Case &c : cases) {
        BoxFile::Contents contents;
        // Three commas with empty fields already make a valid record, so each case is refused for
        // its own change alone.
        contents.record4 = ",,,";
        c.change(contents);
        // Starts as None, so a refusal that reports no reason fails the comparison below.
        BoxFile::WriteError error = BoxFile::WriteError::None;
        EXPECT_FALSE(BoxFile::Write(contents, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// The writer stops where the reader stops: a file of exactly the reader's cap is written and read
// back, one byte more is refused.
TEST(BoxFile, WriterRefusesAFileTheReaderWouldNotRead)
{
    BoxFile::Contents contents;
    contents.record4 = ",,,";
    contents.copyrightText = std::string(BoxFile::MaxFileBytes / 2, 'c');
    contents.licenceText = std::string(BoxFile::MaxFileBytes / 4, 'l'); // as many digits as at the cap
    // What remains besides the two notices: the lines, tags, line breaks and the digits of the
    // lengths. It carries over to the next size only while the licence length keeps its number of
    // digits.
    const std::size_t overhead
        = BoxFile::Write(contents)->size() - contents.copyrightText.size() - contents.licenceText.size();
    // Fills the file up to the cap exactly; the size check below would catch a wrong overhead.
    contents.licenceText = std::string(BoxFile::MaxFileBytes - overhead - contents.copyrightText.size(), 'l');
    const std::optional<std::string> atTheCap = BoxFile::Write(contents);
    ASSERT_TRUE(atTheCap);
    ASSERT_EQ(atTheCap->size(), BoxFile::MaxFileBytes);
    zztest::TempFolder folder;
    // Goes through a real file, so that the reader's size limit takes part.
    WriteFile(folder / "box.id", *atTheCap);
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxFile((folder / "box.id").string())) << BoxFileErrorText(box.LastError());
    EXPECT_EQ(box.LicenceText().size(), contents.licenceText.size());

    contents.licenceText += 'l';
    BoxFile::WriteError error = BoxFile::WriteError::None;
    EXPECT_FALSE(BoxFile::Write(contents, &error));
    EXPECT_EQ(error, BoxFile::WriteError::TooLarge);
}

// The search for the program's box file, in a folder of candidates.
class BoxFileSearch : public testing::Test {
protected:
    // Dereferences the writer's result unchecked, so the name and text passed in must be ones it
    // accepts.
    void Put(const std::string &name, const std::string &boxName, const std::string &copyright)
    {
        BoxFile::Contents contents;
        contents.boxName = boxName;
        contents.record4 = ",,,";
        contents.copyrightText = copyright;
        WriteFile(m_folder / name, *BoxFile::Write(contents));
    }
    std::string Folder() const { return m_folder.Path().string() + "/"; }

    TempFolder m_folder;
};

TEST_F(BoxFileSearch, CandidatesAreTriedInByteOrderOfTheirNames)
{
    // In byte order '-' (0x2D) comes before '.' (0x2E), digits and letters, so the order is box-z,
    // box, box1, boxa, boxb. The files are created in another order: boxa.id comes before box1.id
    // here, and a search in order of creation would pick the wrong one.
    Put("box.id", "Main", "from box.id");
    Put("boxa.id", "", "from boxa.id");
    Put("box1.id", "", "from box1.id");
    Put("box-z.id", "Dash", "from box-z.id");
    Put("boxb.id", "Dash", "from boxb.id");

    WBoxID box;
    // The empty expected name of this program matches only an empty box name line.
    EXPECT_EQ(box.LoadBoxFile(Folder(), ""), BoxLoadResult::Matched);
    EXPECT_EQ(box.CopyrightText(), "from box1.id");
    // Both boxb.id and box-z.id carry this name, and letter case does not count.
    EXPECT_EQ(box.LoadBoxFile(Folder(), "dash"), BoxLoadResult::Matched);
    EXPECT_EQ(box.CopyrightText(), "from box-z.id");
    // Trailing spaces in the expected name are ignored as well.
    EXPECT_EQ(box.LoadBoxFile(Folder(), "MAIN  "), BoxLoadResult::Matched);
    EXPECT_EQ(box.CopyrightText(), "from box.id");
    // No candidate has this name, so box.id is loaded in its place and the result says so.
    EXPECT_EQ(box.LoadBoxFile(Folder(), "Nobody"), BoxLoadResult::BoxIdInstead);
    EXPECT_EQ(box.CopyrightText(), "from box.id");
}

TEST_F(BoxFileSearch, OnlyBoxStarIdFilesAreCandidates)
{
    // The next three files carry the wanted name, so taking any of them as a candidate would turn
    // the result into Matched.
    Put("box.id", "Main", "from box.id");
    Put("Box2.id", "Wanted", "upper case");
    Put("boxa.idx", "Wanted", "other suffix");
    Put("abox.id", "Wanted", "other prefix");
    // Fits the name pattern but is a folder, which must not disturb the search.
    std::filesystem::create_directory(m_folder / "boxdir.id");

    WBoxID box;
    EXPECT_EQ(box.LoadBoxFile(Folder(), "Wanted"), BoxLoadResult::BoxIdInstead);
    EXPECT_EQ(box.BoxName(), "Main");
}

TEST_F(BoxFileSearch, WithoutBoxIdNothingIsLoadedAndTheRecordIsKept)
{
    // Its empty name would match the search below, but without a box.id the search does not get
    // that far and leaves the earlier box untouched.
    Put("box1.id", "", "from box1.id");
    WBoxID box;
    ASSERT_TRUE(box.ParseBoxBytes(Whole));
    EXPECT_EQ(box.LoadBoxFile(Folder(), ""), BoxLoadResult::NotLoaded);
    EXPECT_EQ(box.BoxName(), "Family Box");
}

TEST_F(BoxFileSearch, ARejectedBoxIdLeavesTheOtherCandidates)
{
    // A box.id that exists but is rejected still lets the search go on, unlike a missing one. If
    // nothing matches, the box ends up empty and the result of the earlier search is gone.
    WriteFile(m_folder / "box.id", "BOXID-9\r\n");
    Put("box2.id", "Wanted", "from box2.id");
    WBoxID box;
    EXPECT_EQ(box.LoadBoxFile(Folder(), "wanted"), BoxLoadResult::Matched);
    EXPECT_EQ(box.CopyrightText(), "from box2.id");
    // Without a match the rejected box.id is all there is: nothing is loaded.
    EXPECT_EQ(box.LoadBoxFile(Folder(), "Nobody"), BoxLoadResult::NotLoaded);
    EXPECT_FALSE(box.IsLoaded());
}

} // namespace
