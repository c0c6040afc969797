/*
 * Measures a font once into two base units and scales dialog-template coordinates by them, with
 * one shared rounding rule.
 */
#include "utl/dialog/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

#include <cstdint>

namespace {

// a * b / c rounded half away from zero, computed in 64 bits.
int MulDiv(int a, int b, int c) noexcept
{
    const int64_t product = static_cast<int64_t>(a) * b;
    // The divisor must be positive. 5 * 7 / 4 becomes (35 + 2) / 4 = 9, and with -5 it is (-35 -
    // 2) / 4 = -9.
    const int64_t half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int letters
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average of 52 letters, so adding one before halving rounds:
    // 390 gives 15, then 8.
    m_baseWidth = (letters / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

int DialogUnits::XToPixels(int x) const noexcept { return MulDiv(x, m_baseWidth, 4); }

int DialogUnits::YToPixels(int y) const noexcept { return MulDiv(y, m_baseHeight, 8); }

QRect DialogUnits::ToPixels(const QRect &dialogRect) const noexcept
{
    const int left = XToPixels(dialogRect.x());
    const int top = YToPixels(dialogRect.y());
    // With a base width of 7, x 2 and width 1 give edges 4 and 5, so the width is 1; converted
    // alone it would be 2 and overlap a neighbour at x 3.
    const int right = XToPixels(dialogRect.x() + dialogRect.width());
    const int bottom = YToPixels(dialogRect.y() + dialogRect.height());
    return QRect(left, top, right - left, bottom - top);
}
