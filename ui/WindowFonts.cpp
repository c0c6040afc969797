#include "WindowFonts.h"

#include "FontCellHeight.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QStringList>

#include <system_error>

namespace {

QFont WithPixelSize(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont RowFace()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Where the header's face is not installed, a condensed bold sans of the system stands in for
// it, which keeps the header line about the width it was drawn for.
QFont HeaderFace()
{
    QFont font;
    font.setFamilies({ QString::fromStdString(LoadString(sid::HeaderFontFace)),
        QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow") });
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::Condensed);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

WindowFontSizes MeasureWindowFonts()
{
    WindowFontSizes sizes;
    // In the order the window's set-up asks for them.
    sizes.row = WithCellHeight(RowFace(), RowCellHeight).pixelSize();
    sizes.largeHeader = WithCellHeight(HeaderFace(), LargeHeaderCellHeight).pixelSize();
    sizes.smallHeader = WithCellHeight(HeaderFace(), SmallHeaderCellHeight).pixelSize();
    return sizes;
}

WindowFonts WindowFonts::MeasuredBeside(std::shared_future<void> before)
{
    WindowFonts fonts;
    try {
        fonts.m_measuring = std::async(std::launch::async, [before] {
            if (before.valid())
                before.wait();
            return MeasureWindowFonts();
        });
    } catch (const std::system_error &) {
        // No thread to be had (a process limit): measured where first asked for.
    }
    return fonts;
}

WindowFonts::WindowFonts(const WindowFontSizes &sizes)
    : m_sizes(sizes)
{
}

const WindowFontSizes &WindowFonts::Sizes() const
{
    if (!m_sizes)
        m_sizes = m_measuring.valid() ? m_measuring.get() : MeasureWindowFonts();
    return *m_sizes;
}

QFont WindowFonts::Row() const { return WithPixelSize(RowFace(), Sizes().row); }

QFont WindowFonts::SmallHeader() const { return WithPixelSize(HeaderFace(), Sizes().smallHeader); }

QFont WindowFonts::LargeHeader() const { return WithPixelSize(HeaderFace(), Sizes().largeHeader); }
