/*
 * Sizes a font by measuring a trial at the wanted height and scaling it: 16 measuring 20 gives 256
 * / 20, so 13.
 */
#include "FontCellHeight.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

QFont WithCellHeight(QFont font, int cellHeight)
{
    font.setPixelSize(std::max(1, cellHeight));
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.ascent() + metrics.descent();
    if (cell > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight * cellHeight / cell))));
    return font;
}
