// The scrolling picture control as a real widget: taking over a dialog's frame, resizing to the
// picture, the timer, the cursor and dragging with the mouse.
#include "utl/about/BitmapResource.h"
#include "utl/about/DialogItem.h"
#include "utl/about/WTextScrollCtrl.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int FrameId = 1001;
// The tests take this picture to be 423 x 227 pixels: the expected sizes and the height that long
// text must exceed all follow from that.
constexpr int PictureId = 165;

// A dialog stand-in with a sunken frame that the control takes over.
struct Host {
    Host()
    {
        window.resize(700, 500);
        auto *frame = new QFrame(&window);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setLineWidth(2);
        // With 2 pixels of border on each side, 500 x 300 leaves 500 - 4 = 496 by 300 - 4 = 296
        // inside, the figures the first test subtracts.
        frame->setGeometry(10, 10, 500, 300);
        UtlSetControlId(frame, FrameId);
        window.show();
    }

    // Returns how much the client area grew or shrank. The default period is slow enough for tests
    // that expect an exact position; those that wait for movement pass 5 ms.
    SizeChange Setup(const std::optional<QString> &text, int pictureId = PictureId, int periodMs = 55)
    {
        return control.Setup(&window, FrameId, text, periodMs, Qt::red, nullptr, true, pictureId, 1, true);
    }

    // The order matters: the control becomes a child of the window but is not on the heap.
    // Declared last, it is destroyed first and leaves the window's child list, so the window never
    // tries to delete it.
    QWidget window;
    WTextScrollCtrl control;
};

// Sixty lines are taller than the 227-pixel picture in a usual font, so this text scrolls.
QString LongText()
{
    QString text;
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("Credit line %1\n").arg(i);
    return text;
}

// Whether `colour` appears in `area` (in pixels of the layout) of a frame of any pixel density.
bool HasColour(const QImage &image, QRect area, QColor colour)
{
    // At ratio 2 the area (150, 0, 120, 30) becomes (300, 0, 240, 60). The match is exact, so
    // blended edge pixels of a letter do not count and one fully coloured pixel is enough.
    const qreal ratio = image.devicePixelRatio();
    area = QRect(area.topLeft() * ratio, area.size() * ratio);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// A paint device that only counts the runs of text drawn on it.
class TextCountingEngine : public QPaintEngine {
public:
    int textItems = 0;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++textItems; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawRects(const QRectF *, int) override { }
    Type type() const override { return QPaintEngine::User; }
};

class TextCountingDevice : public QPaintDevice {
public:
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // painter changes the count.
    mutable TextCountingEngine engine;
    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    // Describes a surface of the picture's size at 96 dpi and ratio 1. The scaled ratio is the
    // ratio times Qt's fixed scale, so the bare scale also means 1.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 423;
        case PdmHeight:
            return 227;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 32;
        }
    }
};

TEST(WTextScrollCtrl, TakesTheFramesPlaceAndFitsItselfToThePicture)
{
    Host host;
    const SizeChange change = host.Setup(std::nullopt);

    EXPECT_EQ(DialogItem(&host.window, FrameId), &host.control) << "the frame is replaced";
    // One frame before and one after: the take-over leaves no extra frame behind.
    EXPECT_EQ(host.window.findChildren<QFrame *>().size(), 1);
    // The frame's client area was 496 x 296 inside its 2-pixel border.
    EXPECT_EQ(change, (SizeChange { 423 - 496, 227 - 296 }));
    // The top left corner stays where the dialog put it; the outer size is the picture plus 2
    // pixels on each side, 427 x 231.
    EXPECT_EQ(host.control.geometry(), QRect(10, 10, 423 + 4, 227 + 4)) << "resized in place";
    EXPECT_EQ(host.control.contentsRect().size(), QSize(423, 227));
}

TEST(WTextScrollCtrl, TheSamePictureAgainChangesNothingAndStillShowsIt)
{
    Host host;
    host.Setup(std::nullopt);
    const QRect placed = host.control.geometry();

    // FrameId now names the control itself, whose client area already has the picture's size, so
    // both differences are 0.
    EXPECT_EQ(host.Setup(std::nullopt), (SizeChange { 0, 0 }));
    EXPECT_EQ(host.control.geometry(), placed);
    const QImage frame = host.control.ComposeFrame();
    const QImage picture = LoadBitmapResource(PictureId).toImage();
    EXPECT_EQ(frame.pixelColor(200, 100), picture.pixelColor(200, 100))
        << "the picture survives a new set-up";
}

TEST(WTextScrollCtrl, WithoutTextOnlyThePictureShowsAndNothingMoves)
{
    Host host;
    host.Setup(std::nullopt);
    EXPECT_EQ(host.control.Scroll().TextHeight(), 0);
    EXPECT_FALSE(host.control.IsScrolling());

    // Comparing two QImages also compares their formats, so both sides are converted to the same
    // one first.
    const QImage frame = host.control.ComposeFrame().convertToFormat(QImage::Format_RGB32);
    const QImage picture = LoadBitmapResource(PictureId).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(frame, picture);
    // What reaches the screen is that frame, inside the control's border.
    const QImage shown = host.control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int border = host.control.contentsRect().left();
    const qreal ratio = shown.devicePixelRatio();
    EXPECT_EQ(shown.copy(QRect(QPoint(border, border) * ratio, picture.size())), picture);
}

TEST(WTextScrollCtrl, ShortTextStaysAtTheTopWithTheArrowAndCannotBeDragged)
{
    Host host;
    host.Setup(QStringLiteral("Only a line"));
    EXPECT_GT(host.control.Scroll().TextHeight(), 0);
    EXPECT_FALSE(host.control.IsScrolling());
    // The attribute tells whether the widget has a cursor of its own; cursor() would answer with
    // the parent's if it had none.
    EXPECT_FALSE(host.control.testAttribute(Qt::WA_SetCursor)) << "the arrow, not the hand";

    QTest::mousePress(&host.control, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&host.control, QPoint(100, 130));
    QTest::mouseRelease(&host.control, Qt::LeftButton, {}, QPoint(100, 130));
    EXPECT_EQ(host.control.Scroll().Y(), 0);
    EXPECT_FALSE(host.control.IsScrolling());
    // The text is drawn over the picture, centred near the top.
    EXPECT_TRUE(HasColour(host.control.ComposeFrame(), QRect(150, 0, 120, 30), Qt::red));
}

TEST(WTextScrollCtrl, LongTextRollsUpOnTheTimerUnderTheHandCursor)
{
    Host host;
    host.Setup(LongText(), PictureId, 5);
    EXPECT_GT(host.control.Scroll().TextHeight(), 227);
    EXPECT_TRUE(host.control.IsScrolling());
    EXPECT_EQ(host.control.cursor().shape(), Qt::OpenHandCursor);
    // Runs the event loop until the timer has moved the text up more than 3 pixels; negative Y is
    // above the top edge.
    QTRY_VERIFY(host.control.Scroll().Y() < -3);

    host.control.StopScrolling();
    const int stopped = host.control.Scroll().Y();
    // Forty milliseconds are eight periods of 5 ms, so a timer still running would show.
    QTest::qWait(40);
    EXPECT_EQ(host.control.Scroll().Y(), stopped);
    host.control.StartScrolling();
    EXPECT_TRUE(host.control.IsScrolling());
}

TEST(WTextScrollCtrl, ADragDownwardsMovesTheTextAndItGoesOnRollingDownwards)
{
    Host host;
    host.Setup(LongText());
    // Mouse positions count from the control's outer corner, so the border is added to give points
    // of the client area.
    const QPoint border = host.control.contentsRect().topLeft();

    QTest::mousePress(&host.control, Qt::LeftButton, {}, border + QPoint(100, 100));
    EXPECT_TRUE(host.control.IsDragging());
    EXPECT_FALSE(host.control.IsScrolling()) << "the text stands still in the hand";
    QTest::mouseMove(&host.control, border + QPoint(100, 110));
    // From y 100 through 110 to 125 is 10 + 15 = 25 pixels down; the 2 pixels sideways add
    // nothing.
    QTest::mouseMove(&host.control, border + QPoint(102, 125));
    EXPECT_EQ(host.control.Scroll().Y(), 25);
    EXPECT_FALSE(host.control.Up());
    QTest::mouseMove(&host.control, border + QPoint(102, 400)); // outside the client area: ignored
    EXPECT_EQ(host.control.Scroll().Y(), 25);
    QTest::mouseRelease(&host.control, Qt::LeftButton, {}, border + QPoint(102, 125));

    EXPECT_FALSE(host.control.IsDragging());
    EXPECT_TRUE(host.control.IsScrolling());
    EXPECT_FALSE(host.control.Up()) << "rolling on in the direction of the drag";
}

TEST(WTextScrollCtrl, NewTextStartsAtTheTopAndReleaseStopsEverything)
{
    Host host;
    host.Setup(LongText(), PictureId, 5);
    // The text must have left the top first, or the return to 0 below would prove nothing.
    QTRY_VERIFY(host.control.Scroll().Y() < 0);

    host.control.SetText(std::nullopt); // the same text again, from the top
    EXPECT_EQ(host.control.Scroll().Y(), 0);
    EXPECT_EQ(host.control.Text(), LongText());
    host.control.SetText(QStringLiteral("Short"));
    EXPECT_FALSE(host.control.IsScrolling());
    EXPECT_FALSE(host.control.testAttribute(Qt::WA_SetCursor));

    // Long text again, so that Release has a scrolling control to stop.
    host.control.SetText(LongText());
    host.control.Release();
    EXPECT_FALSE(host.control.IsSetUp());
    EXPECT_FALSE(host.control.IsScrolling());
    EXPECT_TRUE(host.control.ComposeFrame().isNull());
}

} // namespace

// Long credits cost each frame only the lines in view, wherever the text stands.
TEST(WTextScrollCtrl, AFrameDrawsOnlyTheVisibleLines)
{
    Host host;
    QString credits;
    for (int i = 1; i <= 5000; ++i)
        credits += QStringLiteral("Contributor %1\n").arg(i);
    host.Setup(credits);
    const int lineHeight = QFontMetrics(host.window.font()).height();
    // The 2 allows for a line cut at the top and one cut at the bottom: with 17-pixel lines, 227 /
    // 17 = 13 whole lines and at most 15 in view.
    const int visibleLines = host.control.contentsRect().height() / lineHeight + 2;
    ASSERT_GT(host.control.Scroll().TextHeight(), 4000 * lineHeight);

    // The ticks add up on the same control, so the frames are drawn after 0, 1 and 50001 ticks in
    // all.
    for (const int ticks : { 0, 1, 50000 }) {
        for (int i = 0; i < ticks; ++i)
            host.control.Tick();
        TextCountingDevice device;
        {
            // The inner block ends the painter before the count is read and before its device goes
            // away.
            QPainter painter(&device);
            host.control.DrawFrame(painter);
        }
        // Without this a blank frame would pass the upper limit.
        EXPECT_GT(device.engine.textItems, 0) << "after " << ticks << " ticks";
        EXPECT_LE(device.engine.textItems, visibleLines) << "after " << ticks << " ticks";
    }
}
