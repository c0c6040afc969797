/*
 * Restores and stores a window's normal rectangle and state. Restoring loads the stored placement,
 * fits it onto a screen and then sets the state; storing takes the window's normal rectangle, but
 * carries over the stored position where the platform does not report one. FitOntoScreens and
 * PlacementToStore work on plain values and touch no window or settings, and both add edges in 64
 * bits before narrowing the result.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A rectangle by its edges, right and bottom exclusive, wide enough for any stored value.
struct Edges {
    int64_t left, top, right, bottom;

    static Edges Of(const QRect &rect)
    {
        // QRect::right() is x + width - 1, so the exclusive edge is computed from the width
        // instead; widening the width first makes the sum 64-bit.
        return { rect.x(), rect.y(), rect.x() + int64_t { rect.width() },
            rect.y() + int64_t { rect.height() } };
    }
    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
};

int64_t OverlapArea(const Edges &a, const Edges &b)
{
    // A difference is negative where the spans lie apart. Both signs are tested before
    // multiplying, as two negative differences would give a positive area.
    const int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The squared distance between two rectangles, 0 when they touch or overlap. Differences of
// 32-bit edges fit 33 bits; their squares fit 66 bits, so they are compared as doubles.
double Distance2(const Edges &a, const Edges &b)
{
    // The gap along one axis, 0 where the spans meet: 0 to 100 against 150 to 300 gives 50.
    const double dx = static_cast<double>(std::max({ int64_t { 0 }, b.left - a.right, a.left - b.right }));
    const double dy = static_cast<double>(std::max({ int64_t { 0 }, b.top - a.bottom, a.top - b.bottom }));
    return dx * dx + dy * dy;
}

} // namespace

QRect FitOntoScreens(const StoredPlacement &stored, const std::vector<QRect> &availableAreas)
{
    const Edges wanted { stored.left, stored.top, stored.left + int64_t { stored.Width() },
        stored.top + int64_t { stored.Height() } };
    // Half the int range for each value, so that a position plus a size still fits an int inside
    // QRect.
    const auto clampToInt = [](int64_t value) {
        return static_cast<int>(std::clamp<int64_t>(
            value, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
    };
    if (availableAreas.empty())
        return QRect(clampToInt(wanted.left), clampToInt(wanted.top), clampToInt(wanted.Width()),
            clampToInt(wanted.Height()));

    // The screen it overlaps most; failing that, the nearest.
    const QRect *chosen = &availableAreas.front();
    int64_t bestOverlap = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const QRect &area : availableAreas) {
        const Edges edges = Edges::Of(area);
        const int64_t overlap = OverlapArea(wanted, edges);
        const double distance = Distance2(wanted, edges);
        // Overlap decides first; distance counts only while no screen has overlapped. A window 80
        // pixels beside one screen and 20 beside another goes to the second, 400 being less than
        // 6400. Both comparisons are strict, so on a tie the screen listed first stays chosen.
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            chosen = &area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    const Edges area = Edges::Of(*chosen);

    const int64_t width = std::min(wanted.Width(), area.Width());
    const int64_t height = std::min(wanted.Height(), area.Height());
    int64_t left = wanted.left;
    int64_t top = wanted.top;
    // A window narrower than TitleBarReach cannot show that much, so its whole width is asked for
    // instead: width 30 gives reach 30.
    const int64_t reach = std::min<int64_t>(TitleBarReach, width);
    // On an area of 1920 by 1040 at (0, 0), a window 400 wide keeps its place with left from -350
    // to 1870 and top from 0 to 990.
    const bool titleBarReachable = top >= area.top && top <= area.bottom - TitleBarReach
        && left + width >= area.left + reach && left <= area.right - reach;
    if (!titleBarReachable) {
        // The size was cut to the area above, so the lower bound cannot exceed the upper one, as
        // std::clamp requires. On that same area a left of 2500 becomes 1520.
        left = std::clamp(left, area.left, area.right - width);
        top = std::clamp(top, area.top, area.bottom - height);
    }
    return QRect(
        static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}

StoredPlacement PlacementToStore(
    const QRect &normal, StoredPlacement::State state, const StoredPlacement &stored, bool positionsKnown)
{
    int64_t left = normal.x();
    int64_t top = normal.y();
    if (!positionsKnown) {
        left = stored.usable ? stored.left : 0;
        top = stored.usable ? stored.top : 0;
        // A kept position so far out that the window's far edge would not fit the stored form
        // is no position at all.
        if (left + normal.width() > std::numeric_limits<int32_t>::max()
            || top + normal.height() > std::numeric_limits<int32_t>::max())
            left = top = 0;
    }
    StoredPlacement placement;
    placement.left = static_cast<int32_t>(left);
    placement.top = static_cast<int32_t>(top);
    // Right and bottom are stored exclusive, matching how FitOntoScreens reads them: left 100 and
    // width 400 store 500.
    placement.right = static_cast<int32_t>(left + normal.width());
    placement.bottom = static_cast<int32_t>(top + normal.height());
    placement.state = state;
    placement.usable = true;
    return placement;
}

bool PlatformReportsWindowPositions()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool RestoreWindowPlacement(const SettingsFile &settings, QWidget &window)
{
    const StoredPlacement placement = LoadPlacement(settings);
    if (!placement.usable) {
        // Placed by the window system, as a new window is.
        window.resize(StoredPlacement::DefaultWidth, StoredPlacement::DefaultHeight);
        window.setWindowState(Qt::WindowNoState);
        return false;
    }
    std::vector<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    // Set before the state, so that a maximised or minimised window has the fitted rectangle to
    // return to.
    window.setGeometry(FitOntoScreens(placement, areas));
    if (placement.state == StoredPlacement::State::Maximised)
        window.setWindowState(Qt::WindowMaximized);
    else if (placement.state == StoredPlacement::State::Minimised)
        window.setWindowState(Qt::WindowMinimized);
    else
        window.setWindowState(Qt::WindowNoState);
    return true;
}

void StoreWindowPlacement(SettingsFile &settings, const QWidget &window)
{
    // The normal geometry is the rectangle without maximising; the current geometry serves only
    // when Qt has no valid normal one.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    // Maximised is tested first, so a window that reports both states is stored as maximised.
    const StoredPlacement::State state = window.isMaximized() ? StoredPlacement::State::Maximised
        : window.isMinimized()                                ? StoredPlacement::State::Minimised
                                                              : StoredPlacement::State::Normal;
    // The old placement is loaded before the new one is saved, since its position may have to be
    // carried over.
    SavePlacement(
        settings, PlacementToStore(normal, state, LoadPlacement(settings), PlatformReportsWindowPositions()));
}
