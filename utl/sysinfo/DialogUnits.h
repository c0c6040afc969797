#pragma once

#include <QFont>
#include <QRect>

// Dialog template units turned into pixels with the dialog font's average character width and
// height, as the maker's dialog templates expect: x · width / 4, y · height / 8, rounded to the
// nearest pixel as the dialog manager rounds them.
struct DialogBaseUnits {
    int x = 0; // average character width in pixels
    int y = 0; // character height in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont &font);

// units · base / divisor for template values (never negative), halves rounded up.
constexpr int ScaleDialogUnits(int units, int base, int divisor)
{
    return (2 * units * base + divisor) / (2 * divisor);
}

inline QRect DialogRect(const DialogBaseUnits &units, int x, int y, int width, int height)
{
    return { ScaleDialogUnits(x, units.x, 4), ScaleDialogUnits(y, units.y, 8),
        ScaleDialogUnits(width, units.x, 4), ScaleDialogUnits(height, units.y, 8) };
}
