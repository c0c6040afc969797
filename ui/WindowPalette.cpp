/*
 * Picks the shared background from the colour depth, grey for exactly 4 bits, and holds it in one
 * static object created on the first call of Process().
 */
#include "WindowPalette.h"

#include <QGuiApplication>
#include <QScreen>

QColor WindowPalette::BackgroundForDepth(int colourDepth) noexcept
{
    return colourDepth == 4 ? SixteenColourGrey : Parchment;
}

WindowPalette &WindowPalette::Process() noexcept
{
    static WindowPalette palette;
    return palette;
}

void WindowPalette::SetUp(int colourDepth) noexcept { m_background = BackgroundForDepth(colourDepth); }

int ScreenColourDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 24;
}
