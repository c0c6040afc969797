// The list's sorted insertion and the extent of its widest line, measured with a font of fixed
// width (10 pixels a character) and a base unit of 8 pixels (tab stop 100 lies at 200 pixels).
#include "utl/sysinfo/SysInfoList.h"
#include "utl/sysinfo/TabbedLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace sysinfo;
using testing::ElementsAre;

namespace {

SysInfoList FixedWidthList()
{
    return SysInfoList([](std::string_view text) { return static_cast<int>(text.size()) * 10; }, 8);
}

} // namespace

TEST(SysInfoList, SortedRowsIgnoreCaseAndTheHeadingGoesOnTop)
{
    SysInfoList list = FixedWidthList();
    list.Fill(Category::ValmorFiles,
        { { "setup.exe\t \t1/1/2020\t1", Placement::Sorted },
            { "VALMOR.EXE\t1\t1/1/2020\t2", Placement::Sorted },
            { "Apex.dll\t \t1/1/2020\t3", Placement::Sorted },
            { "apex.dll\t \t1/1/2020\t4", Placement::Sorted },
            { "File\tVersion\tDate\tSize", Placement::Top } });
    EXPECT_THAT(list.Lines(),
        ElementsAre("File\tVersion\tDate\tSize", "Apex.dll\t \t1/1/2020\t3", "apex.dll\t \t1/1/2020\t4",
            "setup.exe\t \t1/1/2020\t1", "VALMOR.EXE\t1\t1/1/2020\t2"));

    // Appended lines keep their order; a new fill starts empty.
    list.Fill(Category::System, { { "b", Placement::Append }, { "a", Placement::Append } });
    EXPECT_THAT(list.Lines(), ElementsAre("b", "a"));
}

TEST(SysInfoList, ExtentIsThePartAfterTheLastCountedTabPlusItsStop)
{
    SysInfoList list = FixedWidthList();
    // System: two tabs counted, stop 160 at 320 pixels. A line with one tab measures nothing.
    EXPECT_EQ(list.Fill(Category::System, { { "Platform:\tLinux", Placement::Append } }), 0 + 2 + 320);
    EXPECT_EQ(
        list.Fill(Category::System,
            { { "Platform:\tLinux", Placement::Append }, { "/tmp:\t4000 KB\t(Ram drive)", Placement::Append },
                { "/:\t1 KB\t", Placement::Append } }),
        11 * 10 + 2 + 320);
    // Display: one tab, stop 100 at 200 pixels.
    EXPECT_EQ(list.Fill(Category::Display, { { "Display:\t<unknown>", Placement::Append } }), 90 + 2 + 200);
    // Files: three tabs, stop 160 at 320; the heading is measured too.
    EXPECT_EQ(
        list.Fill(Category::ValmorFiles, { { "File\tVersion\tDate\tSize", Placement::Top } }), 40 + 2 + 320);
    // Printing: five tabs, stop 260 at 520.
    EXPECT_EQ(
        list.Fill(Category::Printing, { { "a\tb\tc\td\te\tusb://x", Placement::Sorted } }), 70 + 2 + 520);
    EXPECT_EQ(list.Add({ "x", Placement::Append }, 1, DisplayTabStops, 999), 999);
    EXPECT_THAT(list.TabStops(), ElementsAre(200, 280, 360, 440, 520));
}

TEST(SysInfoList, OverlongPartsWidenTableColumnsAndAlwaysTheExtent)
{
    SysInfoList list = FixedWidthList();
    // A label past its stop: the value moves on to the next stop (320), the suffix one space
    // after the value (400); the stops stay, and the extent reaches the end of the line as drawn.
    EXPECT_EQ(list.Fill(Category::System,
                  { { "Available space on drive /tmp:\t4000 KB\t(Ram drive)", Placement::Append } }),
        400 + 110 + 2);
    EXPECT_THAT(list.TabStops(), ElementsAre(200, 320));

    // A file name past the first column pushes every column after it right, two spaces apart.
    const int extent = list.Fill(Category::SystemLibraries,
        { { "libabsl_bad_any_cast_impl.so.20220623.0.0\t \t5/12/2025\t14416", Placement::Sorted },
            { "File\tVersion\tDate\tSize", Placement::Top } });
    EXPECT_THAT(list.TabStops(), ElementsAre(410 + 20, 430 + 70 + 20, 520 + 90 + 20));
    EXPECT_EQ(extent, 630 + 50 + 2);
}

TEST(SysInfoList, TabbedPositionsFollowTheStops)
{
    const std::vector<int> stops { 200, 320 };
    // Each part starts at the first stop beyond the end of the one before; past the last stop,
    // one space after it.
    EXPECT_THAT(TabbedPositions(std::vector { 50, 30, 20 }, stops, 4), ElementsAre(0, 200, 320));
    EXPECT_THAT(TabbedPositions(std::vector { 250, 30 }, stops, 4), ElementsAre(0, 320));
    EXPECT_THAT(TabbedPositions(std::vector { 50, 200, 10 }, stops, 4), ElementsAre(0, 200, 404));
    EXPECT_THAT(TabbedPositions(std::vector { 200, 10 }, stops, 4), ElementsAre(0, 320));
    EXPECT_THAT(TabbedPositions(std::vector { 5 }, stops, 4), ElementsAre(0));
}
