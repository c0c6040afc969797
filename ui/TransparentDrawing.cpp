/*
 * Turns the key colour into transparency on a converted copy, then draws that copy with ordinary
 * alpha compositing, so the caller's picture is never altered.
 */
#include "TransparentDrawing.h"

#include <QPainter>

QImage WithKeyColourTransparent(const QImage &picture, QColor keyColour)
{
    // The loop below reads each scan line as QRgb values, which needs this 32-bit layout whatever
    // format the picture came in.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyColour.rgb() & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = (line[x] & RGB_MASK) == key ? 0 : (line[x] | ~RGB_MASK);
    }
    return result;
}

void DrawTransparent(QPainter &painter, QPoint at, const QImage &picture, QColor keyColour)
{
    if (picture.isNull())
        return;
    painter.save();
    // Pixels are copied one for one: no blending of the key colour into its neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, WithKeyColourTransparent(picture, keyColour));
    painter.restore();
}
