#include "utl/about/FrameRearrangement.h"

#include <algorithm>

namespace {

// Window rectangles exclude their right and bottom edges.
int RightOf(const QRect &r) { return r.x() + r.width(); }
int BottomOf(const QRect &r) { return r.y() + r.height(); }

} // namespace

QRect RearrangedAroundFrame(QRect control, QRect originalFrame, QRect newFrame, SizeChange change)
{
    // The frame keeps its top-left corner, so the smaller of the two frames is the resized one
    // when it shrank, and the original one when it grew.
    const int below = std::min(BottomOf(newFrame), BottomOf(originalFrame));
    if (control.top() >= below)
        control.translate(0, change.dy);
    const bool beside = RightOf(control) >= RightOf(newFrame) + change.dx
        || (change.dx > 0 && control.left() >= RightOf(originalFrame));
    if (beside && control.width() < newFrame.width())
        control.translate(change.dx, 0);
    if (RightOf(control) == RightOf(originalFrame))
        control.setWidth(newFrame.width());
    return control;
}
