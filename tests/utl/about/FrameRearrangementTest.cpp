// Where the about box's controls go when the picture frame grows or shrinks to its picture: one
// table of frame changes and control rectangles (the box's own layout, in dialog units).
#include "utl/about/FrameRearrangement.h"

#include <gtest/gtest.h>

namespace {

const QRect Frame(3, 3, 299, 153);
const QRect CloseButton(305, 3, 60, 14);
const QRect LicenseButton(305, 92, 60, 14);
const QRect VersionLine(3, 160, 299, 17);
const QRect BuildLine(3, 182, 299, 8);

struct Case {
    const char *name;
    QRect newFrame;
    QRect control;
    QRect expected;
};

TEST(FrameRearrangement, ControlsFollowTheFrameAsItShrinksOrGrows)
{
    const QRect smaller(3, 3, 250, 120); // dx -49, dy -33
    const QRect larger(3, 3, 380, 200); // dx +81, dy +47
    const Case cases[] = {
        { "button right of a smaller frame moves left", smaller, CloseButton, QRect(256, 3, 60, 14) },
        { "lower button moves left only", smaller, LicenseButton, QRect(256, 92, 60, 14) },
        { "line below moves up and takes the new width", smaller, VersionLine, QRect(3, 127, 250, 17) },
        { "second line likewise", smaller, BuildLine, QRect(3, 149, 250, 8) },
        { "button right of a larger frame moves right, clear of it", larger, CloseButton,
            QRect(386, 3, 60, 14) },
        { "line below a larger frame moves down and widens", larger, VersionLine, QRect(3, 207, 380, 17) },
        { "a button beside the frame, below its new bottom, rises with it", smaller, QRect(305, 130, 60, 14),
            QRect(256, 97, 60, 14) },
        { "a line just below a larger frame is not left under it", larger, QRect(3, 157, 100, 10),
            QRect(3, 204, 100, 10) },
        { "a control wider than the frame stays", smaller, QRect(305, 3, 400, 14), QRect(305, 3, 400, 14) },
        { "a control left of the frame's right edge and above its bottom stays", smaller,
            QRect(10, 10, 20, 20), QRect(10, 10, 20, 20) },
    };
    for (const Case &c : cases) {
        const SizeChange change { c.newFrame.width() - Frame.width(), c.newFrame.height() - Frame.height() };
        EXPECT_EQ(RearrangedAroundFrame(c.control, Frame, c.newFrame, change), c.expected) << c.name;
    }
}

TEST(FrameRearrangement, ThePicturesOwnFrameChangeKeepsTheGapsOfTheTemplate)
{
    // After the change every button keeps its 3-unit gap to the frame, every line its 4-unit gap
    // below it: the layout of the template, only around a different picture.
    for (const QRect newFrame : { QRect(3, 3, 200, 100), QRect(3, 3, 299, 153), QRect(3, 3, 500, 300) }) {
        const SizeChange change { newFrame.width() - Frame.width(), newFrame.height() - Frame.height() };
        const QRect button = RearrangedAroundFrame(CloseButton, Frame, newFrame, change);
        const QRect line = RearrangedAroundFrame(VersionLine, Frame, newFrame, change);
        EXPECT_EQ(button.left() - (newFrame.x() + newFrame.width()), 3);
        EXPECT_EQ(line.top() - (newFrame.y() + newFrame.height()), 4);
        EXPECT_EQ(line.width(), newFrame.width());
    }
}

} // namespace
