#pragma once

#include <QFont>
#include <QRect>

// Dialog template units turned into pixels with the dialog font's average character width and
// height, as the maker's dialog templates expect: x · width / 4, y · height / 8.
struct DialogBaseUnits {
    int x = 0; // average character width in pixels
    int y = 0; // character height in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont &font);

inline QRect DialogRect(const DialogBaseUnits &units, int x, int y, int width, int height)
{
    return { x * units.x / 4, y * units.y / 8, width * units.x / 4, height * units.y / 8 };
}
