#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

class QPainter;

// Draws the part `source` of `picture` into `target`, leaving the destination unchanged wherever
// the picture has exactly the colour `key` and copying every other pixel. A picture drawn for a
// high-density screen (twice the size) is drawn into the same logical target.
void DrawWithKeyColour(
    QPainter &painter, const QRectF &target, const QImage &picture, const QRect &source, QRgb key);

// The picture resource `number` (res/pictures), in the version for `devicePixelRatio` when the
// resources hold one ("@2x"); a null image when there is no such picture. Each is read once per
// process and density; any thread may ask.
QImage LoadPicture(int number, qreal devicePixelRatio = 1.0);
