#include "ui/WindowFonts.h"
#include "ui/FontCellHeight.h"
#include "ui/ReminderRowPainter.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace {

struct Expected {
    QFont row, smallHeader, largeHeader;
};

Expected MeasuredHere()
{
    return { WithCellHeight(RowFace(), RowCellHeight), WithCellHeight(HeaderFace(), SmallHeaderCellHeight),
        WithCellHeight(HeaderFace(), LargeHeaderCellHeight) };
}

void ExpectFonts(const WindowFonts &fonts, const Expected &expected)
{
    EXPECT_EQ(fonts.Row(), expected.row);
    EXPECT_EQ(fonts.SmallHeader(), expected.smallHeader);
    EXPECT_EQ(fonts.LargeHeader(), expected.largeHeader);
}

} // namespace

// Measured in another thread (whose faces stay there), the window's fonts are the ones its own
// thread would have measured, face, size and all.
TEST(WindowFonts, MeasuredBesideAreTheFontsMeasuredInPlace)
{
    const Expected expected = MeasuredHere();
    EXPECT_EQ(expected.row, ReminderRowFont());
    ExpectFonts(WindowFonts(), expected);
    ExpectFonts(WindowFonts::MeasuredBeside(), expected);

    // The thread waits for what it was told to follow, here a step that ends only later.
    std::promise<void> step;
    const WindowFonts afterStep = WindowFonts::MeasuredBeside(step.get_future().share());
    step.set_value();
    ExpectFonts(afterStep, expected);
}

TEST(WindowFonts, EachCellIsWithinAPixelOfItsHeight)
{
    const WindowFonts fonts = WindowFonts::MeasuredBeside();
    for (const auto &[font, cell] :
        { std::pair { fonts.Row(), RowCellHeight }, std::pair { fonts.SmallHeader(), SmallHeaderCellHeight },
            std::pair { fonts.LargeHeader(), LargeHeaderCellHeight } }) {
        const QFontMetricsF metrics(font);
        EXPECT_LE(std::abs(metrics.ascent() + metrics.descent() - cell), 1.0)
            << font.toString().toStdString();
    }
}
