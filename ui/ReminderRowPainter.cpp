/*
 * Paints a row in layers: background, text, keyed picture, then the dotted focus rectangle, so
 * that each later layer lies over the earlier ones. The painter's state is saved first and
 * restored last, which gives the caller its font, pen and hints back.
 */
#include "ReminderRowPainter.h"

#include "FontCellHeight.h"
#include "KeyColourDrawing.h"
#include "WindowFonts.h"

#include <QPainter>

void PaintReminderRow(QPainter &painter, const QRect &row, const QString &text, int itemValue, bool selected,
    const QPalette &palette, const QFont &font, bool focusCue)
{
    painter.save();
    const QColor background
        = selected ? palette.color(QPalette::Active, QPalette::Highlight) : QColor(Qt::white);
    const QColor foreground
        = selected ? palette.color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black);
    painter.fillRect(row, background);

    painter.setFont(font);
    painter.setPen(foreground);
    // For a row at (0, 40) of 200 by 20, adjusted() moves only the left edge (x 24, width 176),
    // and translated() then shifts the whole box to y 41.
    const QRect textRect = row.adjusted(24, 0, 0, 0).translated(0, 1);
    // Plain text: no mnemonic processing, so "&" shows as itself.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    if (itemValue != 0) {
        const QImage picture = LoadPicture(itemValue, painter.device()->devicePixelRatioF());
        if (!picture.isNull()) {
            const QSizeF size = picture.deviceIndependentSize();
            DrawWithKeyColour(painter, QRectF(row.topLeft() + QPointF(3, 3), size), picture, picture.rect(),
                qRgb(255, 255, 255));
        }
    }
    if (focusCue) {
        // Every other pixel, as a focus rectangle is drawn; inside the row, clear of the picture.
        QPen dots(foreground, 1);
        dots.setDashPattern({ 1, 1 });
        dots.setCosmetic(true);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the outline on the row's own outermost pixels: 200 wide, its
        // sides run at x 0.5 and 199.5.
        painter.drawRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

QFont ReminderRowFont() { return WithCellHeight(RowFace(), RowCellHeight); }
