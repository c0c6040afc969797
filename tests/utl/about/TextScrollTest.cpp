// The rolling arithmetic: ticks at each speed, wrap-around in both directions, drags.
#include "utl/about/TextScroll.h"

#include <gtest/gtest.h>

namespace {

TextScroll Scroll(int textHeight, int clientHeight, int speed, bool up)
{
    TextScroll scroll;
    scroll.Measure(textHeight, clientHeight);
    scroll.SetSpeed(speed);
    scroll.SetUp(up);
    return scroll;
}

void Ticks(TextScroll &scroll, int count)
{
    for (int i = 0; i < count; ++i)
        scroll.Tick();
}

TEST(TextScroll, UpwardsTheTextLeavesAtTheTopAndReentersFromTheBottom)
{
    TextScroll scroll = Scroll(300, 200, 1, true);
    Ticks(scroll, 300);
    EXPECT_EQ(scroll.Y(), -300); // just gone past the top edge
    scroll.Tick();
    EXPECT_EQ(scroll.Y(), 200); // -301 < -300: back in from the bottom edge
    scroll.Tick();
    EXPECT_EQ(scroll.Y(), 199);
}

TEST(TextScroll, DownwardsTheTextLeavesAtTheBottomAndReentersFromTheTop)
{
    TextScroll scroll = Scroll(300, 200, 1, false);
    Ticks(scroll, 200);
    EXPECT_EQ(scroll.Y(), 200);
    scroll.Tick();
    EXPECT_EQ(scroll.Y(), -300);
    scroll.Tick();
    EXPECT_EQ(scroll.Y(), -299);
}

TEST(TextScroll, EachSpeedMovesThatManyPixelsAndOthersMoveNothing)
{
    struct Case {
        int speed;
        int afterTenTicks;
    };
    for (const Case c :
        { Case { 0, 0 }, Case { 1, -10 }, Case { 2, -20 }, Case { 3, -30 }, Case { 4, 0 }, Case { -1, 0 } }) {
        TextScroll scroll = Scroll(300, 200, c.speed, true);
        Ticks(scroll, 10);
        EXPECT_EQ(scroll.Y(), c.afterTenTicks) << "speed " << c.speed;
    }
}

TEST(TextScroll, AtSpeedThreeTheWrapComesOnTheFirstStepPastTheTop)
{
    TextScroll scroll = Scroll(300, 200, 3, true);
    Ticks(scroll, 100);
    EXPECT_EQ(scroll.Y(), -300);
    scroll.Tick(); // -303
    EXPECT_EQ(scroll.Y(), 200);
}

// At speed 1 one round trip upwards takes textHeight + clientHeight + 1 ticks: every position
// from the client's bottom edge to just past the text's height comes once, in order.
TEST(TextScroll, OneRoundAtSpeedOneVisitsEveryPositionOnce)
{
    for (const auto &[textHeight, clientHeight] :
        { std::pair { 201, 200 }, std::pair { 300, 200 }, std::pair { 1000, 37 }, std::pair { 5, 0 } }) {
        TextScroll scroll = Scroll(textHeight, clientHeight, 1, true);
        int expected = 0;
        for (int tick = 0; tick < 3 * (textHeight + clientHeight + 1); ++tick) {
            scroll.Tick();
            expected = expected - 1 < -textHeight ? clientHeight : expected - 1;
            ASSERT_EQ(scroll.Y(), expected) << textHeight << " in " << clientHeight << " at tick " << tick;
            ASSERT_GE(scroll.Y(), -textHeight);
            ASSERT_LE(scroll.Y(), clientHeight);
        }
    }
}

TEST(TextScroll, DraggingMovesTheTextAndSetsTheDirectionOfTheLastMovement)
{
    TextScroll scroll = Scroll(300, 200, 1, true);
    scroll.Drag(15);
    EXPECT_EQ(scroll.Y(), 15);
    EXPECT_FALSE(scroll.Up());
    scroll.Drag(0); // a sideways movement keeps the direction
    EXPECT_FALSE(scroll.Up());
    scroll.Drag(190); // no wrap while dragging, even past the bottom edge
    EXPECT_EQ(scroll.Y(), 205);
    scroll.Tick(); // the next tick wraps: re-entry from the top edge
    EXPECT_EQ(scroll.Y(), -300);
    scroll.Drag(-4);
    EXPECT_TRUE(scroll.Up());
    EXPECT_EQ(scroll.Y(), -304);
}

TEST(TextScroll, OnlyTextTallerThanTheClientIsScrollable)
{
    EXPECT_TRUE(Scroll(201, 200, 1, true).Scrollable());
    EXPECT_FALSE(Scroll(200, 200, 1, true).Scrollable());
    EXPECT_FALSE(Scroll(0, 200, 1, true).Scrollable());
}

} // namespace
