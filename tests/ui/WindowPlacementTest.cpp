/*
 * Checks how a stored window rectangle is fitted onto the screens at hand, and what is stored
 * again from a window's rectangle and state. Both tests build placements from edges through one
 * helper, while windows and screens are QRects of position and size. The first feeds a table to
 * FitOntoScreens; the second calls PlacementToStore with and without positions from the platform.
 */
#include "ui/WindowPlacement.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Right and bottom lie one past the last pixel, so edges 10 and 710 make a width of 700. Arguments
// must fit in 32 bits, or the casts would change them.
StoredPlacement Stored(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    StoredPlacement placement;
    placement.left = static_cast<int32_t>(left);
    placement.top = static_cast<int32_t>(top);
    placement.right = static_cast<int32_t>(right);
    placement.bottom = static_cast<int32_t>(bottom);
    placement.usable = true;
    return placement;
}

TEST(WindowPlacement, StoredRectanglesAreFittedOntoTheScreens)
{
    // A 1280 by 1024 screen with a 24-pixel panel at its foot, and a second screen to its right.
    const std::vector<QRect> one { QRect(0, 0, 1280, 1000) };
    const std::vector<QRect> two { QRect(0, 0, 1280, 1000), QRect(1280, 0, 1920, 1080) };
    // A size larger than the screen is cut to it, and a window with too little title bar in reach
    // is moved fully inside: left 2000 with width 700 on the 1280-pixel screen becomes 1280 - 700
    // = 580. With two screens the nearest one counts, so left 4000 becomes 1280 + 1920 - 700 =
    // 2500.
    const struct {
        const char *name;
        const std::vector<QRect> &screens;
        StoredPlacement stored;
        QRect shown;
    } cases[] = {
        { "on the screen", one, Stored(10, 20, 710, 514), QRect(10, 20, 700, 494) },
        { "partly off, title bar in reach", one, Stored(1000, 100, 1700, 594), QRect(1000, 100, 700, 494) },
        { "too large", one, Stored(0, 0, 100000, 100000), QRect(0, 0, 1280, 1000) },
        { "too large, off the screen", one, Stored(-50000, -50000, 50000, 50000), QRect(0, 0, 1280, 1000) },
        { "monitor unplugged", one, Stored(2000, 100, 2700, 594), QRect(580, 100, 700, 494) },
        { "far below and right", one, Stored(30000, 30000, 30700, 30494), QRect(580, 506, 700, 494) },
        { "above and left", one, Stored(-5000, -3000, -4300, -2506), QRect(0, 0, 700, 494) },
        { "wraps 16-bit coordinates", one, Stored(70000, 100, 70700, 594), QRect(580, 100, 700, 494) },
        { "title bar above the screen", one, Stored(10, -20, 710, 474), QRect(10, 0, 700, 494) },
        { "title bar under the panel", one, Stored(10, 980, 710, 1474), QRect(10, 506, 700, 494) },
        { "title bar only 10 pixels across", one, Stored(1270, 100, 1970, 594), QRect(580, 100, 700, 494) },
        { "32-bit extremes", one, Stored(INT32_MIN, INT32_MIN, -1, -1), QRect(0, 0, 1280, 1000) },
        { "on the second screen", two, Stored(1400, 50, 2100, 544), QRect(1400, 50, 700, 494) },
        { "too large for the second screen", two, Stored(1280, 0, 100000, 100000),
            QRect(1280, 0, 1920, 1080) },
        { "nearest is the second screen", two, Stored(4000, 200, 4700, 694), QRect(2500, 200, 700, 494) },
        { "no screens: kept", {}, Stored(10, 20, 710, 514), QRect(10, 20, 700, 494) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitOntoScreens(c.stored, c.screens), c.shown) << c.name;
}

// Wayland tells a client no positions (every window reads 0,0): the stored position is kept and
// only the size and state are the window's.
TEST(WindowPlacement, WhereThePlatformHasNoPositionsTheStoredOneIsKept)
{
    using State = StoredPlacement::State;
    const QRect normal(0, 0, 800, 600);
    const StoredPlacement stored = Stored(100, 50, 798, 542);
    // The stored corner 100, 50 plus the window's 800 by 600 gives the edges 900 and 650.
    StoredPlacement expected = Stored(100, 50, 900, 650);
    expected.state = State::Maximised;
    EXPECT_EQ(PlacementToStore(normal, State::Maximised, stored, false), expected);

    EXPECT_EQ(
        PlacementToStore(QRect(30, 40, 700, 494), State::Normal, stored, true), Stored(30, 40, 730, 534));
    EXPECT_EQ(PlacementToStore(normal, State::Normal, StoredPlacement {}, false), Stored(0, 0, 800, 600))
        << "nothing stored";
    // Left INT32_MAX - 10 plus the width 800 would pass the 32-bit range, so the stored corner is
    // dropped and the result starts at 0, 0.
    EXPECT_EQ(PlacementToStore(normal, State::Normal, Stored(INT32_MAX - 10, 5, INT32_MAX, 15), false),
        Stored(0, 0, 800, 600))
        << "a kept position the size would not fit after";
}

} // namespace
