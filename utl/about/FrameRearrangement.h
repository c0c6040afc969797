#pragma once

#include "utl/about/WTextScrollCtrl.h"

#include <QRect>

// Where a control of the about box goes once its picture frame has been resized from
// `originalFrame` to `newFrame` (a change of `change` in both), in dialog client coordinates:
//  1. a control below the frame moves down (or up) by dy;
//  2. a control to the right of the frame, narrower than it, moves right (or left) by dx;
//  3. a control ending at the frame's right edge (a line under the picture) takes the frame's
//     new width, keeping its left edge.
// Each step sees the control as the steps before it left it.
QRect RearrangedAroundFrame(QRect control, QRect originalFrame, QRect newFrame, SizeChange change);
