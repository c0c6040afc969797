/*
 * Checks where the reminder window's controls go, from dialog units to the live window. The first
 * test pins the conversion of template units to pixels. The second feeds those pixel rectangles to
 * the layout function and compares the whole result at two window sizes. The last resizes a real
 * window and checks only how edges relate, because its dialog font decides the control sizes. The
 * literal numbers of the first two tests hold for base units of 6 by 13 only.
 */
#include "ReminderWindowFixture.h"

#include "ui/ButtonFrame.h"
#include "ui/DetailsLabel.h"
#include "ui/ReminderDialogTemplate.h"
#include "ui/ReminderListBox.h"
#include "ui/ReminderWindowLayout.h"
#include "utl/dialog/DialogUnits.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace {

// The template in pixels with the base units of an 8-point dialog font at 96 dots per inch
// (6 by 13), and the column of four picture buttons at the placeholder's corner.
ReminderWindowRects TemplateRects()
{
    const DialogUnits units(6, 13);
    const auto at = [&](int id) { return units.ToPixels(ReminderDialogTemplate::Control(id).place); };
    ReminderWindowRects r;
    r.headerRule = at(ReminderDialogTemplate::HeaderRule);
    // The placeholder gives only the corner; 166 by 112 is the size of the finished button column.
    r.buttonFrame = QRect(at(ReminderDialogTemplate::ButtonFramePlace).topLeft(), QSize(166, 112));
    r.buttonsRule = at(ReminderDialogTemplate::ButtonsRule);
    r.instructions = at(ReminderDialogTemplate::Instructions);
    r.columnRule = at(ReminderDialogTemplate::ColumnRule);
    r.headerPlace = at(ReminderDialogTemplate::HeaderPlace);
    r.dontRemindBox = at(ReminderDialogTemplate::DontRemindBox);
    r.details = at(ReminderDialogTemplate::Details);
    r.detailsCaption = at(ReminderDialogTemplate::DetailsCaption);
    r.listCaption = at(ReminderDialogTemplate::ListCaption);
    r.listBox = at(ReminderDialogTemplate::ListBox);
    return r;
}

// QRect::right() and bottom() name the last pixel inside; these two give the first one past it, so
// that a gap is a plain subtraction.
int Right(const QRect &r) { return r.x() + r.width(); }
int Bottom(const QRect &r) { return r.y() + r.height(); }

} // namespace

TEST(DialogUnits, ConvertEachEdgeRoundedToTheNearestPixel)
{
    const DialogUnits units(6, 13);
    const ReminderWindowRects r = TemplateRects();
    // x * 6 / 4 and y * 13 / 8, halves rounded up: 24 -> 39, 25 -> 40.625 -> 41.
    EXPECT_EQ(r.headerRule, QRect(15, 39, 539, 2));
    EXPECT_EQ(r.dontRemindBox, QRect(167, 423, 124, 14)); // 260 -> 422.5 -> 423
    // The four edges are rounded on their own and the size is their difference: 410 - 203 = 207.
    // Rounding the height of 127 units by itself would give 206.375 -> 206 and move the bottom
    // edge.
    EXPECT_EQ(r.details, QRect(168, 203, 380, 207)); // 365 -> 547.5 -> 548; 252 -> 409.5 -> 410
    EXPECT_EQ(r.buttonFrame.topLeft(), QPoint(15, 296));

    // Base units come from the font: a wider font gives wider units.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    EXPECT_LT(DialogUnits(small).BaseWidth(), DialogUnits(large).BaseWidth());
    EXPECT_LT(DialogUnits(small).BaseHeight(), DialogUnits(large).BaseHeight());
}

// At 698 x 492 the right column starts at 15 + 166 + 30 = 211 and its top is 39 + 2 + 5 = 46. The
// details text takes half of the height below that, (492 - 46) / 2 = 223, and ends 10 pixels above
// the check box: 468 - 10 - 223 = 235. The list gets what is left between the two captions.
TEST(ReminderWindowLayout, PlacesEveryControlByTheWindowsSize)
{
    const struct {
        int width, height;
        ReminderWindowRects expected;
    } cases[] = {
        { 698, 492,
            { .headerRule = QRect(15, 39, 668, 2),
                .buttonFrame = QRect(15, 360, 166, 112),
                .buttonsRule = QRect(14, 350, 177, 2),
                .instructions = QRect(15, 47, 171, 298),
                .columnRule = QRect(196, 47, 2, 435),
                .headerPlace = QRect(211, 11, 384, 23),
                .dontRemindBox = QRect(211, 468, 124, 14),
                .details = QRect(211, 235, 472, 223),
                .detailsCaption = QRect(211, 217, 50, 13),
                .listCaption = QRect(211, 46, 123, 14),
                .listBox = QRect(211, 70, 472, 142) } },
        { 800, 600,
            { .headerRule = QRect(15, 39, 770, 2),
                .buttonFrame = QRect(15, 468, 166, 112),
                .buttonsRule = QRect(14, 458, 177, 2),
                .instructions = QRect(15, 47, 171, 406),
                .columnRule = QRect(196, 47, 2, 543),
                .headerPlace = QRect(211, 11, 384, 23),
                .dontRemindBox = QRect(211, 576, 124, 14),
                .details = QRect(211, 289, 574, 277),
                .detailsCaption = QRect(211, 271, 50, 13),
                .listCaption = QRect(211, 46, 123, 14),
                .listBox = QRect(211, 70, 574, 196) } },
    };
    for (const auto &c : cases) {
        // The input supplies the control sizes, and its result goes back in below: an edge moved
        // relative to its old place, instead of being set from the window size, would drift there.
        const ReminderWindowRects laidOut = LayOutReminderWindow(TemplateRects(), c.width, c.height);
        EXPECT_EQ(laidOut, c.expected) << c.width << "x" << c.height;
        // Laying out again at the same size changes nothing.
        EXPECT_EQ(LayOutReminderWindow(laidOut, c.width, c.height), laidOut) << c.width << "x" << c.height;
    }
}

class ReminderWindowResize : public ReminderWindowFixture { };

// The live window, whatever its dialog font: the edges the layout fixes, at two sizes.
TEST_F(ReminderWindowResize, TheControlsFollowTheWindowsEdges)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    // Both sizes lie above the window's minimum of 600 by 450, which would otherwise replace them.
    for (const QSize size : { QSize(800, 600), QSize(640, 480) }) {
        window->resize(size);
        // The window system may apply the new size later, so the geometry is read only after it
        // has arrived and the pending events have run.
        ASSERT_TRUE(WaitFor([&] { return window->size() == size; }));
        QApplication::processEvents();
        const int W = size.width(), H = size.height();
        const QRect buttons = window->ButtonColumn()->geometry();
        const QRect list = window->ListBox()->geometry();
        const QRect details = window->Details()->geometry();
        const QRect box = window->DontRemindBox()->geometry();
        // The captions and rules have no accessor; they are found by object name, which is the
        // control's number as text.
        const QRect detailsCaption = window->findChild<QWidget *>("5009")->geometry();
        const QRect listCaption = window->findChild<QWidget *>("5008")->geometry();
        const QRect headerRule = window->findChild<QWidget *>("5007")->geometry();
        const int X = Right(buttons) + 30;
        const int T = Bottom(headerRule) + 5;

        EXPECT_EQ(Bottom(buttons), H - 20) << W;
        EXPECT_EQ(Right(headerRule), W - 15) << W;
        EXPECT_EQ(Bottom(box), H - 10) << W;
        EXPECT_EQ(box.x(), X) << W;
        EXPECT_EQ(details, QRect(X, box.y() - 10 - (H - T) / 2, W - 15 - X, (H - T) / 2)) << W;
        EXPECT_EQ(Bottom(detailsCaption), details.y() - 5) << W;
        EXPECT_EQ(listCaption.topLeft(), QPoint(X, T)) << W;
        // The list's height is the rest between the captions: with a caption ending at 60 and the
        // next one starting at 217 it is 217 - 5 - 60 - 10 = 142.
        EXPECT_EQ(list,
            QRect(X, Bottom(listCaption) + 10, W - 15 - X, detailsCaption.y() - 5 - Bottom(listCaption) - 10))
            << W;
        // The details text box follows its label.
        EXPECT_EQ(
            window->Details()->TextBox()->geometry(), QRect(18, 0, details.width() - 18, details.height()))
            << W;
    }
}
