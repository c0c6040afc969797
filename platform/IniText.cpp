#include "IniText.h"

#include "TextTrim.h"

#include <cstddef>

namespace IniText {

namespace {

    constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

    char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

    bool EqualNoCase(std::string_view a, std::string_view b) noexcept
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        }
        return true;
    }

    enum class LineKind {
        Other, //!< blank, comment, or a '[' line without ']': kept, never matched
        Section, //!< "[name]"
        Key, //!< "name=value", or a bare "name"
    };

    // One line of the text. Offsets are into the whole text; the content excludes the line break.
    struct Line {
        std::size_t begin = 0;
        std::size_t contentEnd = 0; // before "\r\n" or "\n"
        std::size_t end = 0; // after the line break, or the end of the text
        bool hasBreak = false;
        LineKind kind = LineKind::Other;
        std::string_view name; // section or key name, trimmed
        std::string_view value; // key value, trimmed
        std::size_t valueBegin = 0; // for a key with '=': offset after '=' and the blanks after it
        bool hasEquals = false;
    };

    class LineReader {
    public:
        explicit LineReader(std::string_view text) noexcept
            : m_text(text)
        {
            // A UTF-8 mark would otherwise hide the first section header.
            if (m_text.starts_with(Utf8Bom))
                m_pos = Utf8Bom.size();
        }

        bool Next(Line &line)
        {
            if (m_pos >= m_text.size())
                return false;
            line = Line {};
            line.begin = m_pos;
            // A line ends at CR LF, LF or a lone CR: files written on Windows, on Unix and on
            // old Macs all come here.
            const std::size_t lineBreak = m_text.find_first_of("\r\n", m_pos);
            if (lineBreak == std::string_view::npos) {
                line.end = m_text.size();
                line.contentEnd = line.end;
            } else {
                line.contentEnd = lineBreak;
                line.end = lineBreak + 1;
                if (m_text[lineBreak] == '\r' && line.end < m_text.size() && m_text[line.end] == '\n')
                    ++line.end;
                line.hasBreak = true;
            }
            m_pos = line.end;
            Classify(line);
            return true;
        }

    private:
        void Classify(Line &line) const
        {
            const std::string_view content = m_text.substr(line.begin, line.contentEnd - line.begin);
            const std::string_view trimmed = Trim(content);
            if (trimmed.empty() || trimmed.front() == ';')
                return;
            if (trimmed.front() == '[') {
                const std::size_t close = trimmed.rfind(']');
                if (close == 0 || close == std::string_view::npos)
                    return;
                line.kind = LineKind::Section;
                line.name = Trim(trimmed.substr(1, close - 1));
                return;
            }
            line.kind = LineKind::Key;
            const std::size_t eq = content.find('=');
            if (eq == std::string_view::npos) {
                line.name = trimmed;
                return;
            }
            line.hasEquals = true;
            line.name = Trim(content.substr(0, eq));
            std::size_t valueBegin = eq + 1;
            while (
                valueBegin < content.size() && LineBlanks.find(content[valueBegin]) != std::string_view::npos)
                ++valueBegin;
            line.valueBegin = line.begin + valueBegin;
            line.value = Trim(content.substr(eq + 1));
        }

        std::string_view m_text;
        std::size_t m_pos = 0;
    };

    // Where a key is, or where it would go.
    struct Location {
        bool sectionFound = false;
        bool keyFound = false;
        Line keyLine; // when keyFound
        Line lastLineOfSection; // header or last key line of the section, when sectionFound
    };

    Location Locate(std::string_view text, std::string_view section, std::string_view key)
    {
        Location where;
        LineReader reader(text);
        Line line;
        bool inSection = false;
        while (reader.Next(line)) {
            if (line.kind == LineKind::Section) {
                if (inSection)
                    break; // only the first matching section counts, as with the Windows calls
                if (EqualNoCase(line.name, section)) {
                    inSection = true;
                    where.sectionFound = true;
                    where.lastLineOfSection = line;
                }
                continue;
            }
            if (!inSection || line.kind != LineKind::Key)
                continue;
            if (EqualNoCase(line.name, key)) {
                where.keyFound = true;
                where.keyLine = line;
                break;
            }
            where.lastLineOfSection = line;
        }
        return where;
    }

    // The text's own line break: that of its first line (CR LF, LF or CR), LF when it has none.
    std::string_view LineEnding(std::string_view text) noexcept
    {
        const std::size_t lineBreak = text.find_first_of("\r\n");
        if (lineBreak == std::string_view::npos || text[lineBreak] == '\n')
            return "\n";
        if (lineBreak + 1 < text.size() && text[lineBreak + 1] == '\n')
            return "\r\n";
        return "\r";
    }

    bool HasNoBreakOrNul(std::string_view s) noexcept
    {
        return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    }

    bool IsTrimmed(std::string_view s) noexcept { return Trim(s).size() == s.size(); }

} // namespace

std::optional<std::string_view> Find(std::string_view text, std::string_view section, std::string_view key)
{
    if (section.empty() || key.empty())
        return std::nullopt;
    const Location where = Locate(text, section, key);
    if (!where.keyFound)
        return std::nullopt;
    return where.keyLine.value;
}

bool IsValidSectionName(std::string_view section) noexcept
{
    return !section.empty() && HasNoBreakOrNul(section) && section.find(']') == std::string_view::npos
        && IsTrimmed(section);
}

bool IsValidKeyName(std::string_view key) noexcept
{
    return !key.empty() && HasNoBreakOrNul(key) && key.find('=') == std::string_view::npos
        && key.front() != ';' && key.front() != '[' && IsTrimmed(key);
}

bool IsValidValue(std::string_view value) noexcept { return HasNoBreakOrNul(value); }

std::optional<std::string> Set(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsValidSectionName(section) || !IsValidKeyName(key) || !IsValidValue(value))
        return std::nullopt;

    const Location where = Locate(text, section, key);
    const std::string_view eol = LineEnding(text);
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (where.keyFound) {
        const Line &line = where.keyLine;
        // The value is there already: leave the line as it is, odd spacing and all.
        if (line.value == value)
            return std::string(text);
        if (line.hasEquals) {
            out.append(text.substr(0, line.valueBegin));
        } else {
            // A bare key: keep it as written and give it a value.
            const std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
            out.append(text.substr(0, line.begin));
            out.append(content.substr(0, content.find_last_not_of(LineBlanks) + 1));
            out.push_back('=');
        }
        out.append(value);
        out.append(text.substr(line.contentEnd));
        return out;
    }

    std::string newLine;
    newLine.append(key).push_back('=');
    newLine.append(value);

    if (where.sectionFound) {
        const Line &after = where.lastLineOfSection;
        out.append(text.substr(0, after.end));
        if (after.hasBreak) {
            out.append(newLine).append(eol);
        } else {
            // The file ends on this line without a break, and so shall it after the edit.
            out.append(eol).append(newLine);
        }
        out.append(text.substr(after.end));
        return out;
    }

    out.append(text);
    const bool endsWithBreak = text.empty() || text.back() == '\n' || text.back() == '\r';
    if (!text.empty()) {
        if (!endsWithBreak)
            out.append(eol);
        // A blank line between sections, as the Windows writer leaves them.
        LineReader reader(text);
        Line line;
        std::string_view lastLine;
        while (reader.Next(line))
            lastLine = text.substr(line.begin, line.contentEnd - line.begin);
        if (!Trim(lastLine).empty())
            out.append(eol);
    }
    out.push_back('[');
    out.append(section).push_back(']');
    out.append(eol).append(newLine);
    if (endsWithBreak)
        out.append(eol);
    return out;
}

} // namespace IniText
