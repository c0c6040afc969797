// The lines of every category on facts the test supplies.
#include "FakeFactSource.h"

#include "utl/sysinfo/PrinterGathering.h"
#include "utl/sysinfo/SysInfoGather.h"
#include "utl/sysinfo/SysInfoLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace sysinfo;
using testing::ElementsAre;

namespace {

// Drops the placements, so a test can compare the wording and order of the lines alone.
std::vector<std::string> Texts(const std::vector<SysInfoLine> &lines)
{
    std::vector<std::string> texts;
    for (const SysInfoLine &line : lines)
        texts.push_back(line.text);
    return texts;
}

// The box name, Qt version, session type, desktop and locale are left unset here. Tests that use
// these facts as they are therefore see no lines for those five.
SystemFacts SampleSystem()
{
    SystemFacts f;
    f.kernelName = "Linux";
    f.versionMajor = 6;
    f.versionMinor = 1;
    f.buildNumber = 0;
    f.distribution = "Debian GNU/Linux 12 (bookworm)";
    f.processor = "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz";
    f.processorCount = 8;
    f.mathCoprocessor = true;
    f.totalPhysicalKb = 16314448;
    f.availablePhysicalKb = 9876543;
    f.totalSwapKb = 2097148;
    f.freeSwapKb = 2000000;
    // One drive of each kind. Network, optical and RAM drives get a remark after the size; fixed
    // and removable ones get none.
    f.drives = { { "/", DriveKind::Fixed, 1000 }, { "/media/usb", DriveKind::Removable, 2000 },
        { "/mnt/share", DriveKind::Network, 3000 }, { "/media/cdrom", DriveKind::Optical, 0 },
        { "/tmp", DriveKind::Ram, 4000 } };
    f.libraryFolder = "/usr/lib/x86_64-linux-gnu";
    f.tempFolder = "/tmp";
    return f;
}

} // namespace

TEST(SysInfoLines, SystemLinesInTheirOrder)
{
    SystemFacts facts = SampleSystem();
    facts.boxName = "Sketchery Deluxe";
    facts.qtVersion = "6.4.2";
    facts.sessionType = "Wayland";
    facts.desktop = "GNOME";
    facts.locale = "de_DE (de_DE.UTF-8)";
    const auto lines = SystemLines(facts);
    // The drive lines end in a tab even where no remark follows, so they have the same two tabs as
    // those with one. The swap figures appear under the name "virtual memory", and the library
    // folder under "Windows Directory".
    EXPECT_THAT(Texts(lines),
        ElementsAre("Platform:\tLinux", "Platform version:\t6.1", "Platform build number:\t0",
            "Platform info:\tDebian GNU/Linux 12 (bookworm)", "Qt version:\t6.4.2", "Session type:\tWayland",
            "Desktop:\tGNOME", "Locale:\tde_DE (de_DE.UTF-8)",
            "Processor:\tIntel(R) Core(TM) i7-8650U CPU @ 1.90GHz", "Number of Processors:\t8",
            "Math Coprocessor:\tYes", "Total physical memory:\t16314448 KB",
            "Available physical memory:\t9876543 KB", "Total virtual memory:\t2097148 KB",
            "Available virtual memory:\t2000000 KB", "Available space on drive /:\t1000 KB\t",
            "Available space on drive /media/usb:\t2000 KB\t",
            "Available space on drive /mnt/share:\t3000 KB\t(Network drive)",
            "Available space on drive /media/cdrom:\t0 KB\t(CD-ROM drive)",
            "Available space on drive /tmp:\t4000 KB\t(Ram drive)",
            "Windows Directory:\t/usr/lib/x86_64-linux-gnu", "TEMP directory:\t/tmp",
            "Box name:\tSketchery Deluxe"));
    // System lines have to keep the order they were made in, so none of them may be marked for
    // sorting.
    for (const SysInfoLine &line : lines)
        EXPECT_EQ(line.placement, Placement::Append);
}

TEST(SysInfoLines, SystemFactsThatAreMissingGiveNoLineOrUnknown)
{
    SystemFacts facts = SampleSystem();
    facts.kernelName.clear();
    facts.distribution.clear();
    facts.processor.clear();
    facts.mathCoprocessor = false;
    facts.drives.clear();
    const auto texts = Texts(SystemLines(facts));
    // An empty kernel name or processor still gives a line, with "Unknown" as its value. An empty
    // distribution gives no line at all, which moves the processor up from index 4 to index 3.
    EXPECT_EQ(texts[0], "Platform:\tUnknown");
    EXPECT_EQ(texts[3], "Processor:\tUnknown");
    EXPECT_EQ(texts[5], "Math Coprocessor:\tNo");
    // The twelve are platform, version, build number, processor, processor count, coprocessor,
    // four memory lines and two folders.
    EXPECT_EQ(texts.size(), 12u); // no platform info, no drives, no box name
    EXPECT_EQ(texts.back(), "TEMP directory:\t/tmp");

    // The box name is cut to 258 characters, never inside a character.
    facts.boxName = std::string(257, 'x') + "\xc3\xa9\xc3\xa9";
    // The name has 257 + 2 = 259 characters, so only the second accented letter goes. The first
    // stays with both its bytes, which makes the kept text 259 bytes long.
    EXPECT_EQ(Texts(SystemLines(facts)).back(), "Box name:\t" + std::string(257, 'x') + "\xc3\xa9");
}

TEST(SysInfoLines, DisplayLines)
{
    // The driver date is written in local time, so the zone is pinned before the lines are made.
    // tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    DisplayFacts facts;
    facts.description = "Dell U2415";
    facts.driver = "i915";
    facts.driverVersionMajor = 1;
    facts.driverVersionMinor = 6;
    facts.driverFile = DriverFileFacts { 4321, zztest::MarchSeventh() };
    facts.width = 1920;
    facts.height = 1200;
    facts.bitsPerPixel = 24;
    EXPECT_THAT(Texts(DisplayLines(facts)),
        ElementsAre("Display:\tDell U2415", "Driver:\ti915", "Driver version:\t1.6", "Driver size:\t4321",
            "Driver date:\tThu Mar 07 14:05:09 2024", "Display width:\t1920", "Display height:\t1200",
            "Mode:\t24 Bit Color"));

    // What the system does not tell: "<unknown>", and no size or date lines.
    DisplayFacts bare;
    // Only the three mode values are set. The driver version is not optional like the driver file,
    // so it still gives a line, "0.0".
    bare.width = 800;
    bare.height = 600;
    bare.bitsPerPixel = 8;
    EXPECT_THAT(Texts(DisplayLines(bare)),
        ElementsAre("Display:\t<unknown>", "Driver:\t<unknown>", "Driver version:\t0.0",
            "Display width:\t800", "Display height:\t600", "Mode:\t256 Colors"));

    // No display facts at all give no lines, which differs from facts with empty fields, where
    // "<unknown>" is written.
    EXPECT_TRUE(DisplayLines(std::nullopt).empty());

    // Depths 15 and 16 share a name, and a depth without a name of its own, such as 2 or 30, falls
    // to "24 Bit Color".
    const std::pair<int, const char *> modes[] = { { 1, "Black and White" }, { 4, "16 Colors" },
        { 8, "256 Colors" }, { 15, "65K Colors" }, { 16, "65K Colors" }, { 24, "24 Bit Color" },
        { 30, "24 Bit Color" }, { 32, "24 Bit Color" }, { 2, "24 Bit Color" } };
    for (const auto &[depth, mode] : modes) {
        bare.bitsPerPixel = depth;
        EXPECT_EQ(Texts(DisplayLines(bare)).back(), std::string("Mode:\t") + mode) << depth;
    }
}

TEST(SysInfoLines, PrinterRowsSortedWithTheHeadingOnTop)
{
    PrinterList list;
    list.printers.push_back(
        { "Office", "HP LaserJet 4", std::pair { 1, 2 }, zztest::MarchSeventh(), 23456, "usb://HP" });
    // A printer the system tells nothing about keeps its five tabs, so its row still has all six
    // columns.
    list.printers.push_back({ "cups-pdf", "", std::nullopt, std::nullopt, std::nullopt, "" });
    const auto lines = PrinterLines(list);
    ASSERT_EQ(lines.size(), 3u);
    // Office comes before cups-pdf here because PrinterLines keeps the order of the list. The rows
    // are only marked Sorted; putting them in order is the work of the list that takes them.
    EXPECT_EQ(lines[0],
        (SysInfoLine { "Office\tHP LaserJet 4\t1.2\t3/7/2024\t23456\tusb://HP", Placement::Sorted }));
    EXPECT_EQ(lines[1], (SysInfoLine { "cups-pdf\t\t\t\t\t", Placement::Sorted }));
    EXPECT_EQ(
        lines[2], (SysInfoLine { "Installed Printers\tDriver\tVersion\tDate\tSize\tPort", Placement::Top }));

    // Gathering stopped at a printer that could not be opened: the rows so far, no heading.
    list.complete = false;
    EXPECT_EQ(PrinterLines(list).size(), 2u);

    // A default list counts as complete, so having no printers gives the heading alone and not an
    // empty result.
    EXPECT_THAT(
        Texts(PrinterLines({})), ElementsAre("Installed Printers\tDriver\tVersion\tDate\tSize\tPort"));
}

TEST(SysInfoLines, FileRowsAndTheFoldersTheyComeFrom)
{
    // The second file has no version and the earliest time of the Unix clock. Its version column
    // gets a single space, unlike the printer rows, where an unknown column stays empty.
    const auto lines = FileLines({ { "VALMOR.EXE", "1.00.076", zztest::MarchSeventh(), 700 },
        { "libc.so.6", "", sysinfo::FileTime(std::chrono::seconds(0)), 1922136 } });
    EXPECT_EQ(lines[0], (SysInfoLine { "VALMOR.EXE\t1.00.076\t3/7/2024\t700", Placement::Sorted }));
    EXPECT_EQ(lines[1], (SysInfoLine { "libc.so.6\t \t1/1/1970\t1922136", Placement::Sorted }));
    // The heading is the last line handed over. Its Top placement, not its position here, brings
    // it above the rows.
    EXPECT_EQ(lines[2], (SysInfoLine { "File\tVersion\tDate\tSize", Placement::Top }));

    zztest::FakeFactSource source;
    GatherCategory(Category::ValmorFiles, source); // the program's own folder is the programs folder
    GatherCategory(Category::SystemLibraries, source);
    // One listing for each category: as the own folder and the programs folder are the same, the
    // first category lists it once and not twice.
    ASSERT_EQ(source.listings.size(), 2u);
    EXPECT_EQ(source.listings[0].folder, "/opt/valmor/programs/");
    EXPECT_THAT(source.listings[0].patterns, ElementsAre("*.exe", "*.dll", "*.so", "*.so.*"));
    EXPECT_TRUE(source.listings[0].elfPrograms);
    EXPECT_EQ(source.listings[1].folder, "/usr/lib/x86_64-linux-gnu");
    EXPECT_THAT(source.listings[1].patterns, ElementsAre("*.so*"));
    // ELF programs are asked for only in the programs folder, where they have no extension a
    // pattern could match. The library folder is searched by pattern alone.
    EXPECT_FALSE(source.listings[1].elfPrograms);

    // A failed configuration lookup leaves the programs folder empty: the root folder is listed,
    // and the program's own folder besides.
    source.listings.clear();
    source.programsFolder.clear();
    source.ownFolder = "/home/anna/.local/lib/zizoridev/";
    // The fake source returns this one file for each listing, so the number of rows tells how many
    // listings were used.
    source.files = { { "zizoridev", "", zztest::MarchSeventh(), 1 } };
    const auto empty = GatherCategory(Category::ValmorFiles, source);
    ASSERT_EQ(source.listings.size(), 2u);
    EXPECT_EQ(source.listings[0].folder, "/");
    EXPECT_EQ(source.listings[1].folder, "/home/anna/.local/lib/zizoridev/");
    EXPECT_TRUE(source.listings[1].elfPrograms);
    // Two listings with one file each and the heading make three. The two rows are alike, which
    // shows that equal rows from different folders are not merged.
    EXPECT_EQ(Texts(empty).size(), 3u); // a file of each listing, and the heading
}

// Printers in the order the system lists them: one whose driver file cannot be opened gets no
// row; one that cannot be opened ends the gathering, without the heading.
TEST(SysInfoLines, PrintersWithoutAnOpenDriverFileGetNoRow)
{
    const auto openPrinter = [](const std::string &queue) -> std::optional<PrinterFacts> {
        if (queue == "Gone")
            return std::nullopt;
        // Version, date and size are left empty, so the values in the expected rows can only come
        // from the driver file.
        return PrinterFacts { queue, "Model " + queue, std::nullopt, std::nullopt, std::nullopt,
            "usb://" + queue };
    };
    const auto openDriver = [](const std::string &queue) -> std::optional<PrinterDriverFile> {
        if (queue == "NoDriver")
            return std::nullopt;
        // Two quoted numbers are offered: the version column must take 2.1 from the FileVersion
        // line and not 4.3 from the line before it.
        return PrinterDriverFile { 1234, zztest::MarchSeventh(),
            "*PPD-Adobe: \"4.3\"\n*FileVersion: \"2.1\"\n" };
    };
    // NoDriver stands in the middle to show that the gathering goes on after it: Hall still gets
    // its row, and the heading follows.
    const PrinterList all = GatherPrinters({ "Office", "NoDriver", "Hall" }, openPrinter, openDriver);
    EXPECT_THAT(Texts(PrinterLines(all)),
        ElementsAre("Office\tModel Office\t2.1\t3/7/2024\t1234\tusb://Office",
            "Hall\tModel Hall\t2.1\t3/7/2024\t1234\tusb://Hall", std::string(PrintersHeading)));
    // Hall could be opened, but it comes after the printer that could not, so it is not reached
    // and only the Office row remains.
    const PrinterList cut = GatherPrinters({ "Office", "Gone", "Hall" }, openPrinter, openDriver);
    EXPECT_FALSE(cut.complete);
    EXPECT_THAT(
        Texts(PrinterLines(cut)), ElementsAre("Office\tModel Office\t2.1\t3/7/2024\t1234\tusb://Office"));
}

TEST(SysInfoLines, ControlCharactersAreWrittenVisibly)
{
    struct Case {
        const char *text;
        const char *visible;
    };
    // Carriage return, line feed and tab get their short escapes, other control bytes two hex
    // digits, and the Unicode line breaks (next line, line and paragraph separator) four. The en
    // dash starts with the same two bytes as the separators, so it checks that the whole character
    // is looked at before it is escaped.
    const Case cases[] = {
        { "plain Müller", "plain Müller" },
        { "a\r\nb", "a\\r\\nb" },
        { "tab\there", "tab\\there" },
        { "bell\x07 esc\x1b[31m del\x7f", "bell\\x07 esc\\x1B[31m del\\x7F" },
        { "next\xc2\x85line", "next\\u0085line" },
        { "sep\xe2\x80\xa8par\xe2\x80\xa9", "sep\\u2028par\\u2029" },
        { "dash\xe2\x80\x93", "dash\xe2\x80\x93" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(VisibleText(c.text), c.visible) << c.text;
    // With the second argument set, tabs stay as they are because they separate columns; a line
    // feed is escaped all the same.
    EXPECT_EQ(VisibleText("a\tb\nc", true), "a\tb\\nc");
}

TEST(SysInfoLines, DatesAndCharacters)
{
    using namespace std::chrono;
    // One minute before midnight still belongs to the 31st, whatever zone the machine is in. Month
    // and day are written without leading zeros, as the next check shows.
    EXPECT_EQ(UtcDate(sys_days(year(2000) / 12 / 31) + hours(23) + minutes(59)), "12/31/2000");
    EXPECT_EQ(UtcDate(sys_days(year(2024) / 2 / 29)), "2/29/2024");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(AscTime(sys_days(year(2026) / 12 / 1) + hours(9) + minutes(5) + seconds(3)),
        "Tue Dec 01 09:05:03 2026");
    // POSIX zone strings count hours west of UTC as positive, so the minus sign means east. Noon
    // plus thirteen hours is 01:00 on the next day.
    setenv("TZ", "XYZ-13", 1); // thirteen hours east of UTC: already 2 December there
    tzset();
    EXPECT_EQ(AscTime(sys_days(year(2026) / 12 / 1) + hours(12)), "Wed Dec 02 01:00:00 2026");
    // The zone belongs to the whole process, so it is put back to the system's own for the tests
    // that follow.
    unsetenv("TZ");
    tzset();
    // Five characters in seven bytes. The literal is split because a hex escape takes in every hex
    // digit that follows, and the "e" would become part of it.
    EXPECT_EQ(CharacterCount("Gr\xc3\xbc\xc3\x9f"
                             "e"),
        5u);
}
