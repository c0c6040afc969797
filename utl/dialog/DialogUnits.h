#pragma once

#include <QFont>
#include <QRect>

// Converts dialog-template units to pixels with a dialog font, as the template's own system
// does: a horizontal unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height.
class DialogUnits {
public:
    // Base units of `font`: the rounded average width of the 52 letters A-Z and a-z, and the
    // font's height in pixels.
    explicit DialogUnits(const QFont &font);
    DialogUnits(int baseWidth, int baseHeight) noexcept
        : m_baseWidth(baseWidth)
        , m_baseHeight(baseHeight)
    {
    }

    int BaseWidth() const noexcept { return m_baseWidth; }
    int BaseHeight() const noexcept { return m_baseHeight; }

    // A rectangle given as x, y, width, height in dialog units. Left, top, right and bottom
    // edges are converted one by one, each rounded to the nearest pixel, so that adjoining
    // controls stay adjoining.
    QRect ToPixels(const QRect &dialogRect) const noexcept;
    int XToPixels(int x) const noexcept;
    int YToPixels(int y) const noexcept;

private:
    int m_baseWidth;
    int m_baseHeight;
};
