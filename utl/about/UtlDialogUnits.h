#pragma once

#include <QFont>
#include <QRect>

// Dialog templates give positions and sizes in dialog units: a quarter of the dialog font's
// average character width across, an eighth of its height down, as Windows measures them.
class UtlDialogUnits {
public:
    explicit UtlDialogUnits(const QFont &dialogFont);
    // Base units measured elsewhere (average character width and height, in pixels).
    UtlDialogUnits(int baseWidth, int baseHeight) noexcept
        : m_baseWidth(baseWidth)
        , m_baseHeight(baseHeight)
    {
    }

    int X(int units) const noexcept { return Scale(units, m_baseWidth, 4); }
    int Y(int units) const noexcept { return Scale(units, m_baseHeight, 8); }
    QRect Rect(int x, int y, int width, int height) const noexcept
    {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

    int BaseWidth() const noexcept { return m_baseWidth; }
    int BaseHeight() const noexcept { return m_baseHeight; }

private:
    // units * base / divisor rounded to the nearest pixel, halves away from zero.
    static int Scale(int units, int base, int divisor) noexcept
    {
        const long long product = static_cast<long long>(units) * base;
        const long long half = divisor / 2;
        return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
    }

    int m_baseWidth;
    int m_baseHeight;
};
