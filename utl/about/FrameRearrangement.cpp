#include "utl/about/FrameRearrangement.h"

namespace {

// Window rectangles exclude their right and bottom edges.
int RightOf(const QRect &r) { return r.x() + r.width(); }
int BottomOf(const QRect &r) { return r.y() + r.height(); }

} // namespace

QRect RearrangedAroundFrame(QRect control, QRect originalFrame, QRect newFrame, SizeChange change)
{
    // Below and beside are judged against the frame as it was: a control that lay clear of the
    // frame stays clear of it whether the picture made the frame grow or shrink.
    if (control.top() >= BottomOf(originalFrame))
        control.translate(0, change.dy);
    if (control.left() >= RightOf(originalFrame) && control.width() < newFrame.width())
        control.translate(change.dx, 0);
    if (RightOf(control) == RightOf(originalFrame))
        control.setWidth(newFrame.width());
    return control;
}
