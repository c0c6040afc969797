/*
 * Turns the text of a help file into topics made of blocks and spans, and answers lookups, link
 * lists, plain text and error messages from the result. Load reads the file and passes its bytes
 * to Parse, which runs a fresh Parser over them. The parser checks size, format and encoding
 * first, then takes one line at a time, collecting text in an open block that Flush turns into
 * spans and adds to the last topic. The first error stops the run and empties the topic list, so
 * callers get either topics or an error, not both.
 */
#include "HelpFile.h"

#include "platform/FileContents.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view TopicDirective = "@topic";
constexpr std::string_view VersionPrefix = "VKLHELP ";

// Line ends are not blanks here: Run splits at "\n" and strips one "\r" before a line gets this
// far.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Compiled Windows help (WinHelp ".hlp" starts with 3F 5F 03 00, HTML help ".chm" with "ITSF"):
// a user who copied the family-tree program's own help file gets told what it is.
bool IsWindowsHelp(std::string_view bytes)
{
    // The length 4 is given because the signature ends in a zero byte, at which a plain C string
    // would stop one byte short.
    return bytes.starts_with(std::string_view("\x3F\x5F\x03\x00", 4)) || bytes.starts_with("ITSF");
}

// Offset of the first byte that is not part of well-formed UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included), or of the first NUL; npos when the text is clean.
std::size_t FirstBadUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0)
            return i;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte ever has a narrower range, and only after the four lead bytes
        // tested below. ED A0 80, for example, would encode a surrogate: A0 is above the 9F
        // allowed after ED, so the offset of ED is returned.
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong
            if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // overlong
            if (c == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            // A continuation byte without a lead byte, C0, C1, or F5 and above.
            return i;
        }
        // Detect and prevent reading past the end
        if (length > s.size() - i)
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi)
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::size_t LineOfOffset(std::string_view s, std::size_t offset)
{
    return 1
        + static_cast<std::size_t>(
            std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A context number: 1 to 4294967295 in plain decimal digits, nothing else.
std::optional<HelpContext> ParseContext(std::string_view digits)
{
    // Ten digits are at most 9999999999, which fits the 64-bit value, so from_chars cannot fail
    // and its result needs no check. Leading zeros are accepted within the ten digits: "007" is 7.
    if (digits.empty() || digits.size() > 10
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value == 0 || value > std::numeric_limits<HelpContext>::max())
        return std::nullopt;
    return static_cast<HelpContext>(value);
}

// Splits running text into plain runs and links "[text](context)". Anything that is not a
// complete link (no closing bracket, an empty text, a target that is not a context number) stays
// as the text it is.
std::vector<HelpSpan> ParseSpans(std::string_view text)
{
    std::vector<HelpSpan> spans;
    std::string plain;
    // Where the next ")" lies, looked for again only once the search has passed it: the targets
    // are looked for at increasing places, so that a text of many "[a](" without a ")" costs one
    // pass, not one pass for each of them.
    std::size_t nextParen = 0;
    bool parenLooked = false;
    const auto parenFrom = [&](std::size_t from) {
        // A cached position equal to the wanted one is still good, and npos stays true for every
        // later start, so neither causes a new search.
        if (!parenLooked || (nextParen != std::string_view::npos && nextParen < from)) {
            nextParen = text.find(')', from);
            parenLooked = true;
        }
        return nextParen;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            // Stopping at either bracket keeps link texts free of nested ones. In "[a [b](2)" the
            // first "[" meets another "[" and becomes plain text, and the scan then finds the link
            // "b" to 2.
            const std::size_t close = text.find_first_of("[]", i + 1);
            if (close != std::string_view::npos && text[close] == ']' && close > i + 1
                && text.substr(close + 1).starts_with("(")) {
                const std::size_t end = parenFrom(close + 2);
                if (end != std::string_view::npos) {
                    // In "See [Trees](12)." the "[" is at 4, the "]" at 10 and the ")" at 14. The
                    // digits are the two characters from 12, the link text the five from 5, and
                    // the scan goes on at 15 with the full stop.
                    if (const auto target = ParseContext(text.substr(close + 2, end - close - 2))) {
                        if (!plain.empty())
                            spans.push_back({ std::move(plain), std::nullopt });
                        // A moved-from string holds an unspecified value, so it is emptied before
                        // more text is added.
                        plain.clear();
                        spans.push_back({ std::string(text.substr(i + 1, close - i - 1)), target });
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        plain += text[i];
        ++i;
    }
    if (!plain.empty())
        spans.push_back({ std::move(plain), std::nullopt });
    return spans;
}

// Line-by-line state machine for one text. Its state is not reset between runs, so each parse
// needs a new object.
class Parser {
public:
    HelpError Run(std::string_view text, std::vector<HelpTopic> &topics);

private:
    // Returns false with only m_error.kind set; Run adds the line number.
    bool Line(std::string_view line, std::vector<HelpTopic> &topics);
    void Flush();

    HelpError m_error;
    std::size_t m_lineNumber = 0;
    std::vector<HelpTopic> *m_topics = nullptr; // the topic being filled is the last one
    // Context numbers used so far, so that a duplicate is found without searching the topics.
    std::unordered_set<HelpContext> m_seen;

    enum class Open { None, Paragraph, ListItem, Verbatim };
    Open m_open = Open::None;
    std::string m_text; // running text of an open paragraph or item, or verbatim lines
    std::size_t m_pendingBlankLines = 0; // blank lines inside a verbatim block, kept if it goes on
};

// Closes the open block, if there is one, and adds it to the last topic. It must run before a new
// topic is pushed, or the block would land in the wrong one. Blank lines still pending after a
// verbatim block are dropped here.
void Parser::Flush()
{
    if (m_open == Open::None || m_topics->empty())
        return;
    HelpBlock block;
    if (m_open == Open::Verbatim) {
        block.kind = HelpBlock::Kind::Verbatim;
        block.spans.push_back({ m_text, std::nullopt });
    } else {
        block.kind = m_open == Open::ListItem ? HelpBlock::Kind::ListItem : HelpBlock::Kind::Paragraph;
        block.spans = ParseSpans(m_text);
    }
    // A bare "- " with nothing after it is no item.
    if (!block.spans.empty())
        m_topics->back().blocks.push_back(std::move(block));
    m_open = Open::None;
    m_text.clear();
    m_pendingBlankLines = 0;
}

bool Parser::Line(std::string_view line, std::vector<HelpTopic> &topics)
{
    // Skipped before anything else is looked at, so a "#" line in the middle of a paragraph or
    // verbatim block does not end it. The "#" has to be in the first column.
    if (line.starts_with('#'))
        return true;

    if (line.starts_with('@')) {
        Flush();
        // With no blank in the line the search gives npos, and min turns that into the whole line.
        const std::size_t nameEnd = std::min(line.find_first_of(" \t"), line.size());
        if (line.substr(0, nameEnd) != TopicDirective) {
            m_error.kind = HelpErrorKind::UnknownDirective;
            return false;
        }
        std::string_view rest = Trim(line.substr(nameEnd));
        const std::size_t numberEnd = std::min(rest.find_first_of(" \t"), rest.size());
        const auto context = ParseContext(rest.substr(0, numberEnd));
        const std::string_view title = Trim(rest.substr(numberEnd));
        if (!context || title.empty()) {
            m_error.kind = HelpErrorKind::BadTopicLine;
            return false;
        }
        if (!m_seen.insert(*context).second) {
            m_error.kind = HelpErrorKind::DuplicateTopic;
            return false;
        }
        if (topics.size() == MaxHelpTopics) {
            m_error.kind = HelpErrorKind::TooManyTopics;
            return false;
        }
        topics.push_back({ *context, std::string(title), {} });
        return true;
    }

    const std::string_view trimmed = Trim(line);
    // A blank line ends a paragraph or list item. In a verbatim block it is only counted, since
    // whether it belongs to the block depends on what follows.
    if (trimmed.empty()) {
        if (m_open == Open::Verbatim)
            ++m_pendingBlankLines;
        else
            Flush();
        return true;
    }
    if (topics.empty()) {
        m_error.kind = HelpErrorKind::TextBeforeTopic;
        return false;
    }

    const bool indented = line.starts_with("    ") || line.starts_with('\t');
    // An indented line right after paragraph or item text is a wrapped line of that text, not
    // verbatim. Verbatim text after a paragraph therefore needs a blank line between them, while
    // directly below a topic line it needs none.
    const bool continuesText
        = (m_open == Open::Paragraph || m_open == Open::ListItem) && IsBlank(line.front());
    if (indented && !continuesText) {
        if (m_open != Open::Verbatim) {
            Flush();
            m_open = Open::Verbatim;
        } else {
            // One newline ends the previous line and one more stands for each blank line between:
            // "a", two blank lines and "b" give "a\n\n\nb".
            m_text.append(m_pendingBlankLines + 1, '\n');
            m_pendingBlankLines = 0;
        }
        // Removes one level of indentation, a tab or four spaces; deeper indentation stays part of
        // the text.
        m_text += line.substr(line.front() == '\t' ? 1 : 4);
        return true;
    }
    if (line.starts_with("- ")) {
        Flush();
        m_open = Open::ListItem;
        m_text = Trim(line.substr(2));
        return true;
    }
    if (m_open == Open::Paragraph || m_open == Open::ListItem) {
        // The text is empty only after a bare "- ", whose item then starts with this line and
        // needs no space before it.
        if (!m_text.empty())
            m_text += ' ';
        m_text += trimmed;
        return true;
    }
    // Only a verbatim block can still be open here, and an unindented line ends it.
    Flush();
    m_open = Open::Paragraph;
    m_text = trimmed;
    return true;
}

HelpError Parser::Run(std::string_view text, std::vector<HelpTopic> &topics)
{
    if (text.size() > MaxHelpFileBytes)
        return { HelpErrorKind::TooLarge, 0, {} };
    // Tested before the first line is compared, because such a file would otherwise be reported as
    // NotHelpText.
    if (IsWindowsHelp(text))
        return { HelpErrorKind::WindowsHelp, 0, {} };
    if (text.starts_with(Utf8Bom))
        text.remove_prefix(Utf8Bom.size());

    const std::size_t firstEnd = std::min(text.find('\n'), text.size());
    std::string_view first = text.substr(0, firstEnd);
    if (first.ends_with('\r'))
        first.remove_suffix(1);
    // Compared before the rest of the text is checked, so "VKLHELP 2" is reported as a newer
    // version whatever bytes follow its first line.
    if (Trim(first) != HelpFile::FirstLine) {
        const bool ours = first.starts_with(VersionPrefix) && FirstBadUtf8(first) == std::string_view::npos;
        return { ours ? HelpErrorKind::NewerVersion : HelpErrorKind::NotHelpText, 1, {} };
    }
    if (const std::size_t bad = FirstBadUtf8(text); bad != std::string_view::npos)
        return { HelpErrorKind::NotUtf8, LineOfOffset(text, bad), {} };

    // Flush reaches the current topic through this pointer, so it is set before the first line is
    // handled.
    m_topics = &topics;
    // A text with nothing after its first line skips the loop and gives no topics and no error;
    // Contents then returns null.
    std::size_t start = firstEnd < text.size() ? firstEnd + 1 : text.size();
    m_lineNumber = 1;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        ++m_lineNumber;
        if (!Line(line, topics)) {
            m_error.line = m_lineNumber;
            topics.clear();
            return m_error;
        }
        // For a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
    }
    // The last block has no following line to close it.
    Flush();
    return {};
}

} // namespace

std::string HelpTopic::PlainText() const
{
    std::string out;
    const HelpBlock *previous = nullptr;
    for (const HelpBlock &block : blocks) {
        if (previous != nullptr) {
            const bool sameList
                = block.kind == HelpBlock::Kind::ListItem && previous->kind == HelpBlock::Kind::ListItem;
            // Items next to each other stay on adjacent lines; other neighbours get a blank line
            // between them. A paragraph "Intro" followed by items "a" and "b" gives four lines:
            // Intro, an empty one, and the two items.
            out += sameList ? "\n" : "\n\n";
        }
        if (block.kind == HelpBlock::Kind::ListItem)
            out += "\u2022 ";
        for (const HelpSpan &span : block.spans)
            out += span.text;
        previous = &block;
    }
    return out;
}

// Repeated targets are kept. Parsing does not check that a target exists, so a number from here
// may make Find return null.
std::vector<HelpContext> HelpTopic::Links() const
{
    std::vector<HelpContext> links;
    for (const HelpBlock &block : blocks) {
        for (const HelpSpan &span : block.spans) {
            if (span.link)
                links.push_back(*span.link);
        }
    }
    return links;
}

std::string HelpError::Message() const
{
    // Empty when the line is 0, so a message can append it without a test.
    const std::string at = line > 0 ? " (line " + std::to_string(line) + ")" : std::string();
    switch (kind) {
    case HelpErrorKind::None:
        return {};
    case HelpErrorKind::Missing:
        return "The help file " + path + " cannot be found.";
    case HelpErrorKind::Unreadable:
        return "The help file " + path + " cannot be read.";
    case HelpErrorKind::TooLarge:
        return "The help file is too large to be a help file of this program.";
    case HelpErrorKind::WindowsHelp:
        return "The help file is a Windows help file, which this program cannot show.";
    case HelpErrorKind::NotHelpText:
        return "The help file is not a help file of this program.";
    case HelpErrorKind::NewerVersion:
        return "The help file was written for a newer version of this program.";
    case HelpErrorKind::NotUtf8:
        return "The help file holds bytes that are not text" + at + ".";
    case HelpErrorKind::TextBeforeTopic:
        return "The help file has text outside any topic" + at + ".";
    case HelpErrorKind::BadTopicLine:
        return "The help file has a topic without a valid number or title" + at + ".";
    case HelpErrorKind::DuplicateTopic:
        return "The help file has two topics with the same number" + at + ".";
    case HelpErrorKind::UnknownDirective:
        return "The help file has a line starting with an unknown \"@\" word" + at + ".";
    case HelpErrorKind::TooManyTopics:
        return "The help file has too many topics" + at + ".";
    }
    return {};
}

HelpFile HelpFile::Parse(std::string_view text)
{
    HelpFile file;
    Parser parser;
    file.m_error = parser.Run(text, file.m_topics);
    return file;
}

HelpFile HelpFile::Load(const std::string &path)
{
    std::string contents;
    switch (ReadFileContents(path, contents)) {
    case FileReadResult::Ok:
        break;
    case FileReadResult::Missing:
        return HelpFile(HelpError { HelpErrorKind::Missing, 0, path });
    case FileReadResult::Failed:
        return HelpFile(HelpError { HelpErrorKind::Unreadable, 0, path });
    }
    // The reader accepts up to MaxSmallFileBytes, twice MaxHelpFileBytes, so a file between the
    // two limits is read and then refused by Parse as TooLarge.
    HelpFile file = Parse(contents);
    if (!file.Ok())
        file.m_error.path = path;
    return file;
}

// Looks through the topics in order; the parser refuses duplicate numbers, so there is at most one
// match. The pointer leads into this object's own list and is valid only while that list is.
const HelpTopic *HelpFile::Find(HelpContext context) const noexcept
{
    const auto it = std::find_if(m_topics.begin(), m_topics.end(),
        [context](const HelpTopic &topic) { return topic.context == context; });
    return it == m_topics.end() ? nullptr : &*it;
}
