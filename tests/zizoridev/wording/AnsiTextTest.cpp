/*
 * Checks that Windows-1252 bytes from event records come out as UTF-8, first in the converters
 * themselves and then in the composed names, titles and details built on them. The conversion
 * tests go from chosen samples to a sweep of the 256 byte values, with iconv as the reference. The
 * later tests build records holding raw bytes and compare whole results, so a missed or doubled
 * conversion shows up as wrong bytes. Fixed-size fields are also filled to the last byte, where
 * only the field's size can end the read.
 */
#include "WordingFixture.h"
#include "platform/Windows1252.h"
#include "zizoridev/wording/LinkedNames.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderTitle.h"

#include <iconv.h>

TEST(Wording, Windows1252ToUtf8)
{
    const struct {
        const char *ansi;
        const char *utf8;
    } cases[] = {
        { "plain", "plain" }, { "Jos\xe9 M\xfcller", "Jos\xc3\xa9 M\xc3\xbcller" }, // Latin-1 range
        { "\x80 \x8a\x9a \x9f", "\xe2\x82\xac \xc5\xa0\xc5\xa1 \xc5\xb8" }, // euro, S/s caron, Y diaeresis
        { "\x93quoted\x94 \x96", "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93" }, // curly quotes, en dash
        { "\xa0\xff", "\xc2\xa0\xc3\xbf" }, // ends of the Latin-1 range
        { "\x81\x8d\x8f\x90\x9d",
            "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // undefined
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8FromWindows1252(c.ansi), c.utf8) << c.ansi;
}

// Every byte, alone and amid plain text, against the C library's own Windows-1252 decoder; the
// bytes it does not know are the replacement mark.
TEST(Wording, EveryWindows1252ByteAsTheSystemDecodesIt)
{
    iconv_t decoder = iconv_open("UTF-8", "WINDOWS-1252");
    // ASSERT leaves the test here, so a failed open never reaches the conversions or iconv_close.
    ASSERT_NE(decoder, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char *inPtr = &in;
        char *outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Puts the decoder back in its initial state, so that a byte it rejected cannot affect the
        // next one.
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        const bool known = iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        // iconv lowers outLeft by what it wrote: for 0x80 it goes from 8 to 5, and the first 3
        // bytes of out are the euro sign.
        const std::string expected = known ? std::string(out, sizeof out - outLeft) : "\xef\xbf\xbd";
        // The explicit length of 1 matters for byte 0, which would otherwise read as an empty
        // string.
        EXPECT_EQ(Utf8FromWindows1252(std::string_view(&in, 1)), expected) << byte;
        EXPECT_EQ(Utf8FromWindows1252("ab" + std::string(1, in) + "cd"), "ab" + expected + "cd") << byte;
        // Past a plain run longer than a machine word, and added to text already there.
        std::string appended = "kept ";
        AppendUtf8FromWindows1252(appended, "Anniversary " + std::string(1, in) + " of the Bergs");
        EXPECT_EQ(appended, "kept Anniversary " + expected + " of the Bergs") << byte;
    }
    iconv_close(decoder);
}

TEST(Wording, AnsiFieldStopsAtItsEnd)
{
    char field[4] = { 'a', 'b', 'c', 'd' }; // no terminator
    EXPECT_EQ(Utf8FromAnsiField(field, sizeof field), "abcd");
    field[2] = '\0';
    EXPECT_EQ(Utf8FromAnsiField(field, sizeof field), "ab");
}

TEST(Wording, ComposeLinkedNames)
{
    // The first flag tells a family from a person, the second whether the member was found; only
    // the names that fit the kind are filled in.
    const auto person = [](std::string first, std::string last) {
        return EventMember { false, true, std::move(first), std::move(last), {} };
    };
    const auto family = [](std::string name) { return EventMember { true, true, {}, {}, std::move(name) }; };
    const EventMember missing { false, false, {}, {}, {} };
    const EventMember missingFamily { true, false, {}, {}, {} };

    EXPECT_EQ(ComposeLinkedNames({}), "");
    EXPECT_EQ(ComposeLinkedNames({ person("Anna", "Berg") }), "Anna Berg");
    EXPECT_EQ(ComposeLinkedNames({ person("Anna", "Berg"), person("Carl", "Dahl") }), "Anna Berg, Carl Dahl");
    EXPECT_EQ(ComposeLinkedNames({ family("Lind") }), "Lind Family");
    EXPECT_EQ(ComposeLinkedNames({ family("Lind"), person("Anna", "Berg"), family("Ek") }),
        "Lind Family, Anna Berg, Ek Family");
    // Members in neither table are left out, wherever they stand.
    EXPECT_EQ(ComposeLinkedNames({ missing, person("Anna", "Berg"), missingFamily }), "Anna Berg");
    // With nobody left to name, the result is empty, without a stray separator.
    EXPECT_EQ(ComposeLinkedNames({ missing, missingFamily }), "");
    // Record bytes are Windows-1252; the names come out as UTF-8.
    EXPECT_EQ(ComposeLinkedNames({ person("Jos\xe9", "\xc5str\xf6m"), family("M\xfcller") }),
        "Jos\xc3\xa9 \xc3\x85str\xc3\xb6m, M\xc3\xbcller Family");
}

TEST_F(WordingTest, RecordTextArrivesAsUtf8)
{
    EventRecord r = Record("Bj\xf6rn \x96 caf\xe9", 161, { 1990, 3, 10 });
    // The literal is split before the 5 because a hex escape takes in every hex digit that follows
    // it.
    std::strcpy(r.Note,
        "\x84Gru\xdf\x93 \x80"
        "5");
    // These names are UTF-8 already and must pass through unchanged; converting them again would
    // turn the two bytes of é into four.
    const WordingSources sources { DayFirst(), [](int32_t) { return std::string("Jos\xc3\xa9 Ek"); } };

    EXPECT_EQ(ReminderTitle(r, 161, { 1999, 3, 10 }, sources),
        "Bj\xc3\xb6rn \xe2\x80\x93 caf\xc3\xa9 (Jos\xc3\xa9 Ek)");
    const std::string details = ReminderDetails(r, { 1999, 3, 10 }, sources);
    EXPECT_NE(details.find("Don't forget: Bj\xc3\xb6rn \xe2\x80\x93 caf\xc3\xa9\r\n"), std::string::npos);
    // The line breaks on both sides pin the note as a line of its own, with nothing added before
    // or after it.
    EXPECT_NE(details.find("\r\n\xe2\x80\x9eGru\xc3\x9f\xe2\x80\x9c \xe2\x82\xac"
                           "5\r\n"),
        std::string::npos);
}

TEST_F(WordingTest, FullTitleFieldWithoutTerminatorIsReadToItsEnd)
{
    EventRecord r = Record("", 160, { 1990, 3, 10 });
    std::memset(r.Title, 'x', sizeof r.Title); // 61 bytes, no terminator: EventType follows
    // A nonzero value behind the title makes a read past the field visible as extra text, where a
    // zero byte would have ended it unnoticed.
    r.EventType = 160;
    EXPECT_EQ(ReminderTitle(r, 160, { 1999, 3, 10 }, { DayFirst(), {} }), std::string(sizeof r.Title, 'x'));
}
