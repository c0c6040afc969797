#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of each System Info category, composed from gathered facts. Tabs separate the
// columns; the list shows them at the category's tab stops.
namespace sysinfo {

enum class Placement {
    Append, //!< after every line added so far
    Sorted, //!< at its place in the list's case-insensitive order
    Top, //!< before every line added so far
};

struct SysInfoLine {
    std::string text;
    Placement placement = Placement::Append;
    bool operator==(const SysInfoLine &) const = default;
};

inline constexpr std::string_view PrintersHeading = "Installed Printers\tDriver\tVersion\tDate\tSize\tPort";
inline constexpr std::string_view FilesHeading = "File\tVersion\tDate\tSize";
inline constexpr std::string_view UnknownDisplayFact = "<unknown>";
// The version column of a file without a version resource.
inline constexpr std::string_view VersionPlaceholder = " ";

std::vector<SysInfoLine> SystemLines(const SystemFacts &facts);
// No display: no lines at all.
std::vector<SysInfoLine> DisplayLines(const std::optional<DisplayFacts> &facts);
// One sorted row per printer, then the heading on top; without the heading when gathering stopped early.
std::vector<SysInfoLine> PrinterLines(const PrinterList &list);
// One sorted row per file, then the heading on top.
std::vector<SysInfoLine> FileLines(const std::vector<FileFacts> &files);

// month/day/year of a moment in UTC, without leading zeros: "3/7/2024".
std::string UtcDate(FileTime time);
// The C library's asctime layout in local time without its line break, with a two-digit day:
// "Thu Mar 07 14:05:09 2024".
std::string AscTime(FileTime time);
// A fact as one line can hold it: control characters (and the Unicode line and paragraph
// separators) written visibly as \n, \r, \t or \xHH / \uHHHH, so that no name of a file, mount
// or printer can break a line or a column, or forge a line of its own. With keepTabs the tabs
// between columns stay.
std::string VisibleText(std::string_view text, bool keepTabs = false);
// The first count characters of a UTF-8 text (never a part of a character).
std::string FirstCharacters(std::string_view text, std::size_t count);
// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

} // namespace sysinfo
