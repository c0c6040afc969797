#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// Height of every row of the reminder list, in pixels.
constexpr int ReminderRowHeight = 20;

// Paints one row of the reminder list into `row`: the background (the palette's highlight
// when selected, white otherwise), the text 24 pixels in and 1 down in `font`, ampersands as
// they stand, and the picture numbered `itemValue` at (3, 3) with its white pixels showing
// the row's background. Item value 0 draws no picture. With `focusCue` (the row is the
// selected one of a list that has the keyboard) a dotted rectangle in the text's colour runs
// just inside the row, so that a keyboard user sees where the keys act.
void PaintReminderRow(QPainter &painter, const QRect &row, const QString &text, int itemValue, bool selected,
    const QPalette &palette, const QFont &font, bool focusCue = false);

// The row font: "Arial" with a 16-pixel cell (the system substitutes a face of the same
// metrics when Arial itself is missing).
QFont ReminderRowFont();
