/*
 * Works out where a window belongs and moves it there. The functions that return a point are plain
 * arithmetic on rectangles and metrics and touch no widget; the moving functions collect the
 * owner's frame, the window's frame size and the metrics and hand them over. The overloads without
 * metrics first ask for those of the window's screen.
 */
#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The size of the window with its frame. Before the window exists on the screen it has no frame
// yet, and its own size stands for it.
QSize FrameSize(const QWidget *window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? window->frameGeometry().size() : window->size();
}

} // namespace

ScreenMetrics UtlScreenMetrics(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return ScreenMetrics { screen ? screen->geometry() : QRect(), 1, 1 };
}

QPoint UtlCentredOverOwner(const QRect &owner, const QSize &size, const ScreenMetrics &metrics)
{
    const QRect &screen = metrics.screen;
    // The owner's right and bottom as exclusive edges, as window rectangles have them.
    int x = (owner.left() + owner.left() + owner.width() - size.width()) / 2;
    // An owner at top 100 with height 300 and a window 200 high give (100 + 100 + 300 - 200) / 2 =
    // 150.
    int y = (owner.top() + owner.top() + owner.height() - size.height()) / 2;
    // Left plus width, because QRect::right() is one less. A screen 1920 wide at 0 with a border
    // of 1 gives 1921, so a window 300 wide starts at 1621 at most.
    const int right = screen.left() + screen.width() + metrics.borderX;
    const int bottom = screen.top() + screen.height() + metrics.borderY;
    if (x + size.width() > right)
        x = right - size.width();
    if (x < screen.left() - metrics.borderX)
        x = screen.left() - metrics.borderX;
    if (y + size.height() > bottom)
        y = bottom - size.height();
    if (y < screen.top() - metrics.borderY)
        y = screen.top() - metrics.borderY;
    return { x, y };
}

QPoint UtlCentredOnScreen(const QSize &size, const ScreenMetrics &metrics)
{
    const QRect &screen = metrics.screen;
    const int x = screen.left() + (screen.width() - size.width()) / 2;
    const int y = screen.top() + (screen.height() - size.height()) / 2;
    return { std::max(x, screen.left() - metrics.borderX), std::max(y, screen.top() - metrics.borderY) };
}

void UtlCentreOnOwner(QWidget *window) { UtlCentreOnOwner(window, UtlScreenMetrics(window)); }

void UtlCentreOnOwner(QWidget *window, const ScreenMetrics &metrics)
{
    // The parent may be a control inside a dialog, so window() climbs to the top-level window
    // whose frame counts.
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || owner->isMinimized()) {
        UtlCentreOnScreen(window, metrics);
        return;
    }
    window->move(UtlCentredOverOwner(owner->frameGeometry(), FrameSize(window), metrics));
}

void UtlCentreOnScreen(QWidget *window) { UtlCentreOnScreen(window, UtlScreenMetrics(window)); }

void UtlCentreOnScreen(QWidget *window, const ScreenMetrics &metrics)
{
    window->move(UtlCentredOnScreen(FrameSize(window), metrics));
}
