/*
 * The build's name and version are set first and then replaced piece by piece from a loaded box
 * file, so an empty box name or a record without a second field leaves the build's value standing.
 * The notice lines have no such fallback and are left out when empty.
 */
#include "ProgramVersion.h"

#include "utl/WBoxID.h"

#include <sstream>
#include <string_view>

namespace {

std::string_view FirstLine(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// The first line of the notice that starts with "Copyright".
std::string_view CopyrightLine(std::string_view notice)
{
    while (!notice.empty()) {
        const std::string_view line = FirstLine(notice);
        if (line.starts_with("Copyright"))
            return line;
        // Steps over the line and one break character; the min covers a last line without a break.
        // After CR LF, the LF left behind reads as an empty line and is dropped on the next turn.
        notice.remove_prefix(std::min(notice.size(), line.size() + 1));
    }
    return {};
}

// The record's second field ("Zizoridev,1.00.076,2026,Linux"), the product's version.
std::string_view RecordVersion(std::string_view record)
{
    const std::size_t first = record.find(',');
    if (first == std::string_view::npos)
        return {};
    const std::size_t second = record.find(',', first + 1);
    // In "A,1.00,X" the commas are at 1 and 6, so 4 characters from position 2 give "1.00".
    return record.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

} // namespace

std::string VersionText(const std::string &programFolder)
{
    std::string name = ZZ_PRODUCT_NAME;
    std::string version = ZZ_VERSION;
    std::string_view copyright;
    std::string_view licence;
    WBoxID box;
    if (box.LoadBoxFile(programFolder) != BoxLoadResult::NotLoaded) {
        if (!box.BoxName().empty())
            name = box.BoxName();
        if (const std::string_view fromRecord = RecordVersion(box.Record4()); !fromRecord.empty())
            version = fromRecord;
        copyright = CopyrightLine(box.CopyrightText());
        licence = FirstLine(box.LicenceText());
    }
    std::ostringstream text;
    text << "zizoridev (" << name << ") " << version << '\n';
    if (!copyright.empty())
        text << copyright << '\n';
    if (!licence.empty())
        text << licence << ": the full text is in the About box's notices.\n";
    return text.str();
}
