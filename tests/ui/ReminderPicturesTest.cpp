/*
 * Checks by their pixels the reminder rows, the key-colour drawing beneath them, the program icon
 * and the painted window. The row tests paint into an image filled with a marker colour, then
 * compare single pixels with the source picture or search a rectangle for anything but the
 * background. The window tests show a real window through the fixture, grab it and probe the
 * grabbed image at places taken from its child widgets. A painter has to be finished before its
 * image is relied on, which is why some tests end it explicitly.
 */
#include "ReminderWindowFixture.h"

#include "ui/KeyColourDrawing.h"
#include "ui/Pictures.h"
#include "ui/ReminderRowDelegate.h"
#include "ui/ReminderRowPainter.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

namespace {

constexpr QRgb Unpainted = 0xff00ff00; // green: no row paints it

// Paints one row, 300 pixels wide, over the marker colour, so that a pixel the painter leaves
// alone can be told from a white one.
QImage PaintRow(const QString &text, int itemValue, bool selected, const QPalette &palette)
{
    QImage image(300, ReminderRowHeight, QImage::Format_RGB32);
    image.fill(Unpainted);
    QPainter painter(&image);
    PaintReminderRow(painter, image.rect(), text, itemValue, selected, palette, ReminderRowFont());
    return image;
}

// Whether any pixel of the rectangle differs from `background`: some ink was drawn there.
bool HasInk(const QImage &image, const QRect &area, QRgb background)
{
    // QRect's bottom() and right() are the last pixels inside, hence <=: an area at x 0 of width 3
    // is searched at x 0, 1 and 2.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

QPalette TestPalette()
{
    // Only the Active group is set. A palette starts with that as its current group, so
    // palette.color(Highlight) in the tests reads the same colour.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

TEST(ReminderRow, PicturesShowTheRowsBackgroundThroughTheirWhitePixels)
{
    const QPalette palette = TestPalette();
    for (const int number : { 137, 138, 160, 161, 162 }) {
        const QImage picture = LoadPicture(number);
        ASSERT_EQ(picture.size(), QSize(12, 12)) << number;
        for (const bool selected : { false, true }) {
            const QImage row = PaintRow("Anna", number, selected, palette);
            const QRgb background = selected ? palette.color(QPalette::Highlight).rgb() : qRgb(255, 255, 255);
            int keyPixels = 0;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 12; ++x) {
                    // Alpha is forced to opaque because pixels read from the RGB32 row have it
                    // set; without this, equal colours could compare as different.
                    const QRgb source = picture.pixel(x, y) | 0xff000000;
                    // The picture's top left corner lies at (3, 3) in the row, so its pixel (0, 0)
                    // is looked for there.
                    const QRgb shown = row.pixel(3 + x, 3 + y);
                    if (source == qRgb(255, 255, 255)) {
                        ++keyPixels;
                        EXPECT_EQ(shown, background) << number << " at " << x << "," << y;
                    } else {
                        EXPECT_EQ(shown, source) << number << " at " << x << "," << y;
                    }
                }
            }
            // Guards the check above: a picture without white pixels would pass without the
            // background ever being compared.
            EXPECT_GT(keyPixels, 0) << number << " has a white background";
            EXPECT_FALSE(HasInk(row, QRect(0, 0, 3, ReminderRowHeight), background))
                << "row filled to its edge";
        }
    }
}

// Whether the image holds a 2 x 2 block of pixels that are not all alike: drawn at its own
// density, not a smaller picture blown up.
bool HasFineDetail(const QImage &image, const QRect &area)
{
    // Steps over 2 x 2 blocks aligned to the area's corner, as a picture doubled in size would
    // have them, each of one colour. The strict < keeps x + 1 and y + 1 inside: for 24 pixels
    // right() is 23, and the last block starts at 22.
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                return true;
        }
    return false;
}

// On a high-density screen the rows' pictures (and the details label's) are drawn at twice the
// size into the same 12 x 12 place, as the button strips are.
TEST(ReminderRow, PicturesHaveHighDensityVersions)
{
    const QPalette palette = TestPalette();
    for (const int number : { 137, 138, 160, 161, 162 }) {
        const QImage large = LoadPicture(number, 2.0);
        ASSERT_EQ(large.size(), QSize(24, 24)) << number;
        EXPECT_EQ(large.deviceIndependentSize(), QSizeF(12, 12)) << number;
        EXPECT_TRUE(HasFineDetail(large, large.rect())) << number;

        QImage row(300 * 2, ReminderRowHeight * 2, QImage::Format_RGB32);
        // With a ratio of 2 the painter works in logical units: the 300 wide row passed below
        // covers all 600 pixels of the image.
        row.setDevicePixelRatio(2.0);
        row.fill(Unpainted);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&row);
            PaintReminderRow(painter, QRect(0, 0, 300, ReminderRowHeight), "Anna", number, false, palette,
                ReminderRowFont());
        }
        // The logical place (3, 3) of 12 x 12 becomes (6, 6) of 24 x 24 in real pixels.
        EXPECT_TRUE(HasFineDetail(row, QRect(6, 6, 24, 24))) << number;
    }
}

TEST(ReminderRow, TextStartsAt24PixelsWithOrWithoutAPictureAndShowsAmpersands)
{
    const QPalette palette = TestPalette();
    const QRgb white = qRgb(255, 255, 255);
    // The two rows differ only in the item value, so any difference right of pixel 24 would mean
    // that the picture moved the text.
    const QImage withPicture = PaintRow("Jonas & Maria", 137, false, palette);
    const QImage noPicture = PaintRow("Jonas & Maria", 0, false, palette);
    EXPECT_FALSE(HasInk(noPicture, QRect(0, 0, 24, ReminderRowHeight), white)) << "item value 0: no picture";
    EXPECT_TRUE(HasInk(withPicture, QRect(0, 0, 24, ReminderRowHeight), white));
    // The text is the same, at the same place, either way.
    EXPECT_EQ(noPicture.copy(24, 0, 276, ReminderRowHeight), withPicture.copy(24, 0, 276, ReminderRowHeight));
    EXPECT_TRUE(HasInk(noPicture, QRect(24, 0, 276, ReminderRowHeight), white));
    // A lone "&" is drawn, not taken as a mnemonic marker.
    EXPECT_TRUE(HasInk(PaintRow("&", 0, false, palette), QRect(24, 0, 276, ReminderRowHeight), white));
}

TEST(ReminderRow, ARowIndexOutsideTheRowsDrawsNothing)
{
    ReminderRowModel rows;
    rows.AddRow("only row", 160);
    ReminderRowDelegate delegate(rows, ReminderRowFont());
    // Its three rows supply a valid index for row 2, which the one-row reminder model does not
    // have. The default QModelIndex below covers the invalid case, whose row is -1.
    QStandardItemModel standIn(3, 1);
    QImage image(300, ReminderRowHeight, QImage::Format_RGB32);
    image.fill(Unpainted);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    delegate.paint(&painter, option, standIn.index(2, 0));
    delegate.paint(&painter, option, QModelIndex());
    painter.end();
    EXPECT_FALSE(HasInk(image, image.rect(), Unpainted));
    // The height is the fixed row height, whatever the index.
    EXPECT_EQ(delegate.sizeHint(option, standIn.index(0, 0)).height(), ReminderRowHeight);
}

TEST(KeyColourDrawing, OnlyPixelsOfExactlyTheKeyColourLeaveTheDestination)
{
    const struct {
        const char *name;
        QColor key;
    } cases[] = { { "white key", Qt::white }, { "silver key", QColor(192, 192, 192) } };
    for (const auto &c : cases) {
        QImage picture(3, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, c.key.rgb());
        picture.setPixel(1, 0, qRgb(200, 0, 0));
        // For the white key this is (255, 255, 254): nearly the key, yet it must be drawn, since
        // matching allows no tolerance.
        picture.setPixel(2, 0, qRgb(c.key.red(), c.key.green(), c.key.blue() - 1)); // one step off the key
        QImage target(5, 3, QImage::Format_RGB32);
        target.fill(qRgb(0, 0, 255));
        QPainter painter(&target);
        // Source pixels 0, 1 and 2 land on target pixels 1, 2 and 3 of the middle line, leaving a
        // blue border to show any spill.
        DrawWithKeyColour(painter, QRectF(1, 1, 3, 1), picture, picture.rect(), c.key.rgb());
        painter.end();
        EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 255)) << c.name;
        EXPECT_EQ(target.pixel(2, 1), qRgb(200, 0, 0)) << c.name;
        EXPECT_EQ(target.pixel(3, 1), picture.pixel(2, 0)) << c.name;
        EXPECT_EQ(target.pixel(0, 1), qRgb(0, 0, 255)) << c.name << ": nothing outside the picture";
    }
}

TEST(ProgramIcon, ComesInEverySizeItIsDrawnIn)
{
    const QIcon icon = pictures::ProgramIconSet();
    // QIcon does not normally enlarge a pixmap beyond its sources, so an equal size shows that a
    // large enough version is there.
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size)) << size;
    // Numbers without a picture give a null image, which is how a row with item value 0 comes to
    // have none.
    EXPECT_TRUE(LoadPicture(0).isNull());
    EXPECT_TRUE(LoadPicture(139).isNull());
}

// Gives the window tests a suite name of their own; the set-up is the fixture's.
class ReminderWindowPaint : public ReminderWindowFixture { };

TEST_F(ReminderWindowPaint, BackgroundByColourDepthAndTheHeaderLine)
{
    // Depth 4 expects silver; 8 and 24 share the other colour, which puts the change somewhere
    // between 4 and 8.
    const struct {
        int depth;
        QColor background;
    } cases[] = { { 4, QColor(192, 192, 192) }, { 8, QColor(226, 209, 184) }, { 24, QColor(226, 209, 184) } };
    for (const auto &c : cases) {
        Window window = ShowWindow(NoticeBirthdayNotice(), c.depth);
        const QImage shot = window->grab().toImage();
        // Both probes lie 3 pixels in from the window's edge, where the bare background is
        // expected.
        EXPECT_EQ(shot.pixelColor(3, shot.height() - 3), c.background) << c.depth;
        EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() / 2), c.background) << c.depth;
        // The header line and "ZIZORIDEV" are painted over the background, in their places.
        const QRect header = window->findChild<QWidget *>("5001")->geometry();
        const QRect name = window->findChild<QWidget *>("5014")->geometry();
        EXPECT_TRUE(HasInk(shot, header, c.background.rgb())) << c.depth;
        EXPECT_TRUE(HasInk(shot, name, c.background.rgb())) << c.depth;
        // The details label is white.
        const QRect details = window->findChild<QWidget *>("5011")->geometry();
        EXPECT_EQ(shot.pixelColor(details.left() + 1, details.bottom() - 1), QColor(Qt::white)) << c.depth;
    }
}

TEST_F(ReminderWindowPaint, TheHeaderLineStaysInsideTheWindowAtItsSmallestSize)
{
    // The longest day name and a long month name.
    Window window = ShowWindow(NoticeBirthdayNotice(), 24, TableDate(2026, 9, 23));
    ASSERT_EQ(window->HeaderText(), "Today is Wednesday the 23rd of September, 2026");
    window->resize(600, 450);
    // The new size may arrive only through the window system's events, so the grab waits for it
    // and then for the layout that follows.
    ASSERT_TRUE(WaitFor([&] { return window->size() == QSize(600, 450); }));
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    // The top of this child marks the lower end of the band searched for header ink.
    const int headerBottom = window->findChild<QWidget *>("5007")->geometry().top();
    const QRgb background = qRgb(226, 209, 184);
    // The band is split at 585, 15 pixels short of the 600 wide window. Ink must be found on the
    // left, so that the empty right strip cannot pass merely because no header was painted.
    EXPECT_TRUE(HasInk(shot, QRect(0, 0, 585, headerBottom), background));
    EXPECT_FALSE(HasInk(shot, QRect(585, 0, 15, headerBottom), background))
        << "nothing beyond the right column";
}
