#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

class QPainter;

// A copy of `picture` in which every pixel of exactly `keyColour` (alpha aside) is fully
// transparent and every other pixel is opaque and unchanged.
QImage WithKeyColourTransparent(const QImage &picture, QColor keyColour);

// Draws `picture` at its own size with its top-left corner at `at`; its pixels of `keyColour`
// leave the destination as it was, every other pixel is copied. Used for the list pictures
// (white key) and the picture buttons (silver key).
void DrawTransparent(QPainter &painter, QPoint at, const QImage &picture, QColor keyColour);
