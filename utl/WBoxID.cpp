#include "WBoxID.h"

#include "platform/FileContents.h"
#include "platform/ProgramFolder.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace {

bool IsLineBreak(char c) noexcept { return c == '\r' || c == '\n'; }

// The C locale's white space, which "%s %d" skips.
bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Lines and blocks of a box file, read from the front. Every length is checked against the bytes
// that remain before anything is taken.
class BoxReader {
public:
    explicit BoxReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // The next line, without its break; nullopt when no line break follows (text after the
    // last break is not a line). A CR or LF right after the first one belongs to the same
    // break. A line is text: it ends at a zero byte, if it holds one.
    std::optional<std::string_view> NextLine()
    {
        const std::string_view rest = m_bytes.substr(m_position);
        const auto breakAt = std::find_if(rest.begin(), rest.end(), IsLineBreak);
        if (breakAt == rest.end())
            return std::nullopt;
        std::string_view line = rest.substr(0, static_cast<std::size_t>(breakAt - rest.begin()));
        m_position += line.size() + 1;
        if (m_position < m_bytes.size() && IsLineBreak(m_bytes[m_position]))
            ++m_position;
        return line.substr(0, line.find('\0'));
    }

    // The next n bytes; nullopt, taking nothing, when fewer remain.
    std::optional<std::string_view> NextBlock(std::size_t n)
    {
        // Detect and prevent integer overflow: compare with what remains, never add to the position.
        if (n > m_bytes.size() - m_position)
            return std::nullopt;
        const std::string_view block = m_bytes.substr(m_position, n);
        m_position += n;
        return block;
    }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// A leading decimal integer after optional white space and sign, as "%d" reads it; nullopt
// without a digit or when it does not fit an int.
std::optional<int> LeadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    long long value = 0;
    const std::from_chars_result parsed = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (parsed.ec != std::errc())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

struct BlockHeader {
    std::string_view tag;
    int length = 0;
};

// A block header line read as "%s %d": a word of at most MaxTagLength characters, then a number.
std::optional<BlockHeader> ReadBlockHeader(std::string_view line, bool &tagTooLong)
{
    tagTooLong = false;
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i]))
        ++i;
    std::size_t end = i;
    while (end < line.size() && !IsSpace(line[end]))
        ++end;
    if (end == i)
        return std::nullopt;
    if (end - i > BoxFile::MaxTagLength) {
        tagTooLong = true;
        return std::nullopt;
    }
    const std::optional<int> length = LeadingInteger(line.substr(end));
    if (!length)
        return std::nullopt;
    return BlockHeader { line.substr(i, end - i), *length };
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view WithoutTrailingSpaces(std::string_view text) noexcept
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The names of the folder's "box*.id" regular files, in byte order.
std::vector<std::string> CandidateNames(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path where
        = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    std::filesystem::directory_iterator it(where, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() < BoxFile::CandidatePrefix.size() + BoxFile::CandidateSuffix.size()
            || !name.starts_with(BoxFile::CandidatePrefix) || !name.ends_with(BoxFile::CandidateSuffix))
            continue;
        std::error_code statusError;
        if (it->is_regular_file(statusError))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

const char *BoxFileErrorText(BoxFileError error) noexcept
{
    switch (error) {
    case BoxFileError::None:
        return "no error";
    case BoxFileError::Unreadable:
        return "the box file cannot be read";
    case BoxFileError::BadHeader:
        return "the first line is not a BOXID header";
    case BoxFileError::BadVersion:
        return "the box file's version is not 0 to 3";
    case BoxFileError::MissingLine:
        return "the box file ends before its copyright block";
    case BoxFileError::BadRecord:
        return "the fourth line does not have four fields";
    case BoxFileError::BadBlockHeader:
        return "a block header is not its tag and a length";
    case BoxFileError::TagTooLong:
        return "a block header's tag is too long";
    case BoxFileError::BlockPastEnd:
        return "a block runs past the end of the box file";
    }
    return "unknown error";
}

void WBoxID::Reset()
{
    m_contents = {};
    m_loaded = false;
}

bool WBoxID::Reject(BoxFileError error)
{
    Reset();
    m_lastError = error;
    return false;
}

bool WBoxID::ParseBoxFile(const std::string &path)
{
    std::string bytes;
    if (ReadFileContents(path, bytes) != FileReadResult::Ok)
        return Reject(BoxFileError::Unreadable);
    return ParseBoxBytes(bytes);
}

bool WBoxID::ParseBoxBytes(std::string_view bytes)
{
    Reset();
    BoxReader reader(bytes);
    BoxFile::Contents read;

    const std::optional<std::string_view> header = reader.NextLine();
    if (!header)
        return Reject(BoxFileError::MissingLine);
    if (!header->starts_with(BoxFile::HeaderWord) || header->size() <= BoxFile::HeaderWord.size()
        || (*header)[BoxFile::HeaderWord.size()] != '-')
        return Reject(BoxFileError::BadHeader);
    const std::optional<int> version = LeadingInteger(header->substr(BoxFile::HeaderWord.size() + 1));
    if (!version)
        return Reject(BoxFileError::BadHeader);
    if (*version < 0 || *version > BoxFile::NewestVersion)
        return Reject(BoxFileError::BadVersion);
    read.version = *version;

    for (std::string *line : { &read.boxName, &read.registrySubkey, &read.record4 }) {
        const std::optional<std::string_view> text = reader.NextLine();
        if (!text)
            return Reject(BoxFileError::MissingLine);
        *line = *text;
    }
    if (std::count(read.record4.begin(), read.record4.end(), ',') != 3)
        return Reject(BoxFileError::BadRecord);

    struct Block {
        std::string_view tag;
        std::string *text;
        bool required;
    };
    const Block blocks[] = {
        { BoxFile::CopyrightTag, &read.copyrightText, true },
        { BoxFile::CreditsTag, &read.creditsText, false },
        { BoxFile::LicenceTag, &read.licenceText, false },
    };
    for (const Block &block : blocks) {
        const std::optional<std::string_view> line = reader.NextLine();
        if (!line) {
            if (block.required)
                return Reject(BoxFileError::MissingLine);
            break; // the file may end after any block
        }
        bool tagTooLong = false;
        const std::optional<BlockHeader> blockHeader = ReadBlockHeader(*line, tagTooLong);
        if (tagTooLong)
            return Reject(BoxFileError::TagTooLong);
        if (!blockHeader || blockHeader->tag != block.tag)
            return Reject(BoxFileError::BadBlockHeader);
        if (blockHeader->length > 0) {
            const std::optional<std::string_view> scrambled
                = reader.NextBlock(static_cast<std::size_t>(blockHeader->length));
            if (!scrambled)
                return Reject(BoxFileError::BlockPastEnd);
            *block.text = BoxFile::Unscramble(*scrambled);
        }
    }

    m_contents = std::move(read);
    m_loaded = true;
    m_lastError = BoxFileError::None;
    return true;
}

BoxLoadResult WBoxID::LoadBoxFile() { return LoadBoxFile(ExecutableFolder()); }

BoxLoadResult WBoxID::LoadBoxFile(const std::string &folder)
{
    return LoadBoxFile(folder, LoadString(sid::ExpectedBoxName));
}

BoxLoadResult WBoxID::LoadBoxFile(const std::string &folder, std::string_view expectedName)
{
    expectedName = WithoutTrailingSpaces(expectedName);
    const std::string path = folder + std::string(BoxFile::FileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return BoxLoadResult::NotLoaded;

    auto matches = [&] { return m_loaded && EqualIgnoringAsciiCase(BoxName(), expectedName); };
    if (ParseBoxFile(path) && matches())
        return BoxLoadResult::Matched;
    for (const std::string &name : CandidateNames(folder)) {
        if (ParseBoxFile(folder + name) && matches())
            return BoxLoadResult::Matched;
    }
    // Nothing had the expected name: box.id stands in. The result says "loaded" only when the
    // record really holds it, even if box.id changed while the folder was searched.
    ParseBoxFile(path);
    return m_loaded ? BoxLoadResult::BoxIdInstead : BoxLoadResult::NotLoaded;
}
