/*
 * Computes the rectangles in the order they depend on each other. The header rule gives the top of
 * the content area, the moved button frame gives the left column's edges and the start of the
 * right column, and the list at last takes the height left between the two captions.
 */
#include "ReminderWindowLayout.h"

namespace {

int Right(const QRect &r) { return r.x() + r.width(); }
int Bottom(const QRect &r) { return r.y() + r.height(); }

} // namespace

ReminderWindowRects LayOutReminderWindow(const ReminderWindowRects &current, int width, int height)
{
    ReminderWindowRects r = current;
    const int W = width;
    const int H = height;

    r.headerRule.setSize(QSize((W - 15) - r.headerRule.x(), 2));
    const int R = W - 15; // right edge of the right column
    const int T = Bottom(r.headerRule) + 5; // top of the content area

    r.buttonFrame.moveTop(H - 20 - r.buttonFrame.height());
    // Bound after moveTop, so every use below sees the frame's new position.
    const QRect &B = r.buttonFrame;

    r.buttonsRule = QRect(r.buttonsRule.x(), B.y() - 10, Right(B) + 10 - r.buttonsRule.x(), 2);
    r.instructions.setSize(QSize(Right(B) + 5 - r.instructions.x(), (B.y() - 15) - r.instructions.y()));
    r.columnRule = QRect(Right(B) + 15, r.columnRule.y(), 2, H - 10 - r.columnRule.y());

    const int X = Right(B) + 30; // left edge of the right column
    r.headerPlace.moveLeft(X);
    r.dontRemindBox.moveTo(X, H - 10 - r.dontRemindBox.height());

    // With H 460 and T 60 this is 200; a 20-pixel box at y 430 then puts the details at 220 to
    // 420.
    const int D = (H - T) / 2;
    r.details = QRect(X, r.dontRemindBox.y() - 10 - D, R - X, D);
    r.detailsCaption.moveTo(X, r.details.y() - 5 - r.detailsCaption.height());
    r.listCaption.moveTo(X, T);
    const int listTop = Bottom(r.listCaption) + 10;
    r.listBox = QRect(X, listTop, R - X, (r.detailsCaption.y() - 5) - listTop);
    return r;
}
