#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The screen facts that placement needs: the screen's rectangle (its size; its origin on a
// desktop of several screens) and the width and height of a thin window border, by which a
// window may stand beyond the screen's edges.
struct ScreenMetrics {
    QRect screen;
    int borderX = 1;
    int borderY = 1;
};

// The metrics of the screen that `window` is on (the primary screen when it is on none).
ScreenMetrics UtlScreenMetrics(const QWidget *window);

// Where a window of `size` goes over its owner's frame `owner`: centred (halves rounded toward
// zero), then pushed back so that its right and bottom edges stand at most one border beyond
// the screen, then so that its left and top edges stand at most one border before it; a window
// larger than the screen therefore keeps its top-left corner at (-borderX, -borderY).
QPoint UtlCentredOverOwner(const QRect &owner, const QSize &size, const ScreenMetrics &metrics);

// Where a window of `size` goes in the middle of the screen; its top-left corner at least at
// (-borderX, -borderY), with no clamp at the right or bottom.
QPoint UtlCentredOnScreen(const QSize &size, const ScreenMetrics &metrics);

// Moves `window` (its frame, without resizing, activating or raising it) over its owner (its
// parent widget's window), or to the middle of the screen when it has no owner or the owner is
// minimised. Call it once the window has its size, for example just before it is shown.
void UtlCentreOnOwner(QWidget *window);
void UtlCentreOnOwner(QWidget *window, const ScreenMetrics &metrics);

// Moves `window` to the middle of its screen.
void UtlCentreOnScreen(QWidget *window);
void UtlCentreOnScreen(QWidget *window, const ScreenMetrics &metrics);
