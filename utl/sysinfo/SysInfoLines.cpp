/*
 * Turns gathered facts into the tab-separated lines of each category and holds the text helpers
 * they share. System and display lines are appended in a fixed order, while printer and file rows
 * are left for the list to sort. Text taken from the facts passes through VisibleText before it
 * joins a line, so the tabs in a line are only those put between its columns. The character
 * helpers work on UTF-8 bytes and treat a character as its first byte plus the continuation bytes
 * that follow.
 */
#include "utl/sysinfo/SysInfoLines.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace sysinfo {

namespace {

    std::string DriveSuffix(DriveKind kind)
    {
        switch (kind) {
        case DriveKind::Network:
            return "(Network drive)";
        case DriveKind::Optical:
            return "(CD-ROM drive)";
        case DriveKind::Ram:
            return "(Ram drive)";
        // These two kinds get no suffix, so their line ends with the tab after the free space.
        case DriveKind::Removable:
        case DriveKind::Fixed:
            break;
        }
        return {};
    }

    std::string ColourMode(int bitsPerPixel)
    {
        switch (bitsPerPixel) {
        case 1:
            return "Black and White";
        case 4:
            return "16 Colors";
        case 8:
            return "256 Colors";
        case 15:
        case 16:
            return "65K Colors";
        // Every depth not listed above ends here: 32 as well as 24, but also an unexpected 0 or 2.
        default:
            return "24 Bit Color";
        }
    }

    void Append(std::vector<SysInfoLine> &lines, std::string text)
    {
        lines.push_back({ std::move(text), Placement::Append });
    }

    // A continuation byte has the bits 10xxxxxx. In C3 A9 (é) the first byte masks to 0xC0 and
    // starts a character, the second masks to 0x80 and continues it. The cast keeps the test
    // independent of whether char is signed.
    bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

    // An outside text inside a line.
    std::string V(std::string_view text) { return VisibleText(text); }

} // namespace

std::vector<SysInfoLine> SystemLines(const SystemFacts &facts)
{
    std::vector<SysInfoLine> lines;
    // The kernel name and the processor keep their line with "Unknown" when empty, while the facts
    // tested with an if below lose the whole line.
    Append(lines, "Platform:\t" + (facts.kernelName.empty() ? std::string("Unknown") : V(facts.kernelName)));
    Append(lines,
        "Platform version:\t" + std::to_string(facts.versionMajor) + "."
            + std::to_string(facts.versionMinor));
    Append(lines, "Platform build number:\t" + std::to_string(facts.buildNumber));
    if (!facts.distribution.empty())
        Append(lines, "Platform info:\t" + V(facts.distribution));
    if (!facts.qtVersion.empty())
        Append(lines, "Qt version:\t" + V(facts.qtVersion));
    if (!facts.sessionType.empty())
        Append(lines, "Session type:\t" + V(facts.sessionType));
    if (!facts.desktop.empty())
        Append(lines, "Desktop:\t" + V(facts.desktop));
    if (!facts.locale.empty())
        Append(lines, "Locale:\t" + V(facts.locale));
    Append(lines, "Processor:\t" + (facts.processor.empty() ? std::string("Unknown") : V(facts.processor)));
    Append(lines, "Number of Processors:\t" + std::to_string(facts.processorCount));
    Append(lines, std::string("Math Coprocessor:\t") + (facts.mathCoprocessor ? "Yes" : "No"));
    Append(lines, "Total physical memory:\t" + std::to_string(facts.totalPhysicalKb) + " KB");
    Append(lines, "Available physical memory:\t" + std::to_string(facts.availablePhysicalKb) + " KB");
    Append(lines, "Total virtual memory:\t" + std::to_string(facts.totalSwapKb) + " KB");
    Append(lines, "Available virtual memory:\t" + std::to_string(facts.freeSwapKb) + " KB");
    for (const DriveFacts &drive : facts.drives)
        Append(lines,
            "Available space on drive " + V(drive.mountPoint) + ":\t" + std::to_string(drive.freeKb) + " KB\t"
                + DriveSuffix(drive.kind));
    Append(lines, "Windows Directory:\t" + V(facts.libraryFolder));
    Append(lines, "TEMP directory:\t" + V(facts.tempFolder));
    // The name is cut before it is escaped, so the cut cannot fall inside an escape such as \x1B;
    // the escaped text may then be longer than 258 characters. A name that is present but empty
    // still gets its line.
    if (facts.boxName)
        Append(lines, "Box name:\t" + V(FirstCharacters(*facts.boxName, 258)));
    return lines;
}

std::vector<SysInfoLine> DisplayLines(const std::optional<DisplayFacts> &facts)
{
    std::vector<SysInfoLine> lines;
    if (!facts)
        return lines;
    // A missing value and an empty one look the same in the list.
    const auto known = [](const std::optional<std::string> &value) {
        return value && !value->empty() ? V(*value) : std::string(UnknownDisplayFact);
    };
    Append(lines, "Display:\t" + known(facts->description));
    Append(lines, "Driver:\t" + known(facts->driver));
    Append(lines,
        "Driver version:\t" + std::to_string(facts->driverVersionMajor) + "."
            + std::to_string(facts->driverVersionMinor));
    // Size and date both come from the driver's file, so without it the two lines drop out
    // together.
    if (facts->driverFile) {
        Append(lines, "Driver size:\t" + std::to_string(facts->driverFile->size));
        Append(lines, "Driver date:\t" + AscTime(facts->driverFile->modified));
    }
    Append(lines, "Display width:\t" + std::to_string(facts->width));
    Append(lines, "Display height:\t" + std::to_string(facts->height));
    Append(lines, "Mode:\t" + ColourMode(facts->bitsPerPixel));
    return lines;
}

std::vector<SysInfoLine> PrinterLines(const PrinterList &list)
{
    std::vector<SysInfoLine> lines;
    for (const PrinterFacts &printer : list.printers) {
        // A missing version, date or size leaves its column empty but keeps its tab. Each row thus
        // has five tabs, and the port stays in the sixth column under its heading.
        std::string row = V(printer.name) + "\t" + V(printer.driver) + "\t";
        if (printer.driverVersion)
            row += std::to_string(printer.driverVersion->first) + "."
                + std::to_string(printer.driverVersion->second);
        row += "\t";
        if (printer.driverDate)
            row += UtcDate(*printer.driverDate);
        row += "\t";
        if (printer.driverSize)
            row += std::to_string(*printer.driverSize);
        row += "\t" + V(printer.port);
        lines.push_back({ std::move(row), Placement::Sorted });
    }
    // The heading has to be the last line added, because Top only puts it before the lines that
    // are already in the list.
    if (list.complete)
        lines.push_back({ std::string(PrintersHeading), Placement::Top });
    return lines;
}

std::vector<SysInfoLine> FileLines(const std::vector<FileFacts> &files)
{
    std::vector<SysInfoLine> lines;
    for (const FileFacts &file : files) {
        const std::string version = file.version.empty() ? std::string(VersionPlaceholder) : V(file.version);
        lines.push_back({ V(file.name) + "\t" + version + "\t" + UtcDate(file.modified) + "\t"
                + std::to_string(file.size),
            Placement::Sorted });
    }
    lines.push_back({ std::string(FilesHeading), Placement::Top });
    return lines;
}

std::string UtcDate(FileTime time)
{
    // floor rounds towards the past for times before 1970 too: one second before the epoch gives
    // 12/31/1969, where cutting off the fraction would give 1/1/1970.
    const std::chrono::year_month_day date { std::chrono::floor<std::chrono::days>(time) };
    return std::to_string(static_cast<unsigned>(date.month())) + "/"
        + std::to_string(static_cast<unsigned>(date.day())) + "/"
        + std::to_string(static_cast<int>(date.year()));
}

std::string AscTime(FileTime time)
{
    static constexpr std::array<const char *, 7> days { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr std::array<const char *, 12> months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
        "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The count goes into time_t unscaled, so this relies on FileTime counting whole seconds since
    // 1970.
    const std::time_t seconds = static_cast<std::time_t>(time.time_since_epoch().count());
    // The weekday and month index the arrays above, so they are checked first; a time that cannot
    // be converted gives an empty text.
    std::tm local {};
    if (!localtime_r(&seconds, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0
        || local.tm_mon > 11)
        return {};
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 arrives as 2 and 124 and is
    // printed as "Mar" and 2024. A line with a four-digit year takes 24 characters of the buffer.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", days[local.tm_wday],
        months[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return text;
}

// Goes through the bytes once and copies whatever has no escape as it is, so other UTF-8
// characters and broken sequences pass unchanged. The result can be longer than the input, as the
// single byte 0x1B becomes the four characters \x1B. The escapes are plain printable characters,
// so a second pass that keeps tabs changes nothing in a composed line.
std::string VisibleText(std::string_view text, bool keepTabs)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A tab to be kept must be caught first, or the later branch for tabs would escape it and
        // the columns would run together.
        if (c == '\t' && keepTabs) {
            out += '\t';
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The upper four bits pick the first digit and the lower four the second: 0x1B gives 1
            // and B.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 controls (U+0080 to U+009F, NEL among them).
            const auto low = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += hex[low >> 4];
            out += hex[low & 0xF];
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80'
            && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // E2 80 A8 and E2 80 A9 are the UTF-8 forms of the two separators and differ only in
            // the third byte. Two bytes are skipped here and the loop steps over the first.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Each round takes one byte and then the continuation bytes behind it, so the cut falls between
// characters. For "aéb" (61 C3 A9 62) and count 2 the end moves to 1, then to 3, and "aé" is
// returned. A text shorter than count comes back whole.
std::string FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && IsContinuationByte(text[end]))
            ++end;
    }
    return std::string(text.substr(0, end));
}

// Counts the bytes that begin a character, so the four bytes of "aéb" give 3. These are code
// points: a letter followed by a separate combining accent counts as two.
std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

} // namespace sysinfo
