#pragma once

#include "utl/about/WTextScrollCtrl.h"

#include <QRect>

// Where a control of the about box goes once its picture frame has been resized from
// `originalFrame` to `newFrame` (a change of `change` in both), in dialog client coordinates.
// "Below" and "beside" are judged against the resized frame:
//  1. a control whose top lies at or below the new frame's bottom moves down (or up) by dy;
//  2. a control whose right edge lies at or beyond the new frame's right + dx, and that is
//     narrower than the new frame, moves right (or left) by dx;
//  3. a control ending at the original frame's right edge (a line under the picture) takes the
//     frame's new width, keeping its left edge.
// Each step sees the control as the steps before it left it. A frame that grew would cover the
// controls that lay just clear of it, whose places the resized frame now holds: those move too,
// as far as the frame grew.
QRect RearrangedAroundFrame(QRect control, QRect originalFrame, QRect newFrame, SizeChange change);
