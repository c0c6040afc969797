#pragma once

#include <QColor>

// The background colour that the reminders window and the controls it draws share. It is
// fixed when the window sets itself up, from the display's colour depth: light grey on a
// 16-colour display, parchment on every other. Displays here have no palettes to realise, so
// this colour is all that is left of the window palette.
class WindowPalette {
public:
    static constexpr QColor Parchment { 226, 209, 184 };
    static constexpr QColor SixteenColourGrey { 192, 192, 192 };

    // The colour for a display of `colourDepth` bits per pixel.
    static QColor BackgroundForDepth(int colourDepth) noexcept;

    // The process's one palette state.
    static WindowPalette &Process() noexcept;

    // Fixes the background colour for `colourDepth` (the window calls this at set-up).
    void SetUp(int colourDepth) noexcept;
    // The background colour: parchment until SetUp has chosen one.
    QColor Background() const noexcept { return m_background; }

private:
    QColor m_background = Parchment;
};

// The depth of the primary screen in bits per pixel (24 when there is no screen).
int ScreenColourDepth();
