#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of an INI file, read and edited in memory with the rules the family-tree program's
// own Windows code relies on: section and key names compared without regard to (ASCII) case,
// names and values trimmed of blanks, the first matching section and the first matching key
// in it win, lines beginning with ';' are comments, lines end at CR LF, LF or a lone CR.
// Nothing here touches a file, so the rules can be tested and fuzzed on plain buffers; IniFile
// adds the file.
namespace IniText {

// The value of `key` in `section`, trimmed; nullopt when the section or the key is missing.
// A key line without '=' has an empty value. Values are not unquoted and carry no inline
// comments: "NoRem" values are full of ';'.
std::optional<std::string_view> Find(std::string_view text, std::string_view section, std::string_view key);

// True when a section name can be written and found again: not empty, no ']' and no line
// break or NUL, no blanks at either end.
bool IsValidSectionName(std::string_view section) noexcept;

// True when a key name can be written and found again: not empty, no '=', no line break or
// NUL, not starting with ';' or '[', no blanks at either end.
bool IsValidKeyName(std::string_view key) noexcept;

// True when a value can be written on one line: no CR, LF or NUL. A line break in a value
// would otherwise end the line and let the rest of the value pose as a key of its own.
bool IsValidValue(std::string_view value) noexcept;

// `text` with the value of `key` in `section` set to `value`; every other byte kept.
// An existing key line keeps everything up to its '=' and the blanks after it (and stays as it
// is when it holds the value already); a missing key
// is added after the section's last key line, a missing section at the end of the text.
// New lines use the text's own line ending (that of its first line break: CR LF, LF or a lone
// CR; LF when it has none), and a text without a final line break still ends without one.
// Precondition: the three names pass the checks above (Set returns nullopt otherwise).
std::optional<std::string> Set(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value);

} // namespace IniText
