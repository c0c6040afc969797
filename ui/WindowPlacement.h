#pragma once

#include "app/settings/StoredPlacement.h"

#include <QRect>

#include <vector>

class QWidget;
class SettingsFile;

// The reminders window's size, place and state as "SizeRem" keeps them (the normal rectangle
// in screen pixels and the state), shared with the family-tree program.

// Where a stored rectangle is shown on screens with these available areas (the desktop less
// its panels). It stays on the screen it overlaps most, or comes to the nearest screen when it
// lies off every screen (a monitor unplugged, a position from another desktop); it is never
// larger than that screen's area; and where its top edge, which the title bar stands on, is
// not within reach (above the area, below its last `TitleBarReach` pixels, or less than that
// much of it across the area) it is moved fully into the area. Computed in 64 bits: stored
// edges may be anything a 32-bit integer holds. With no screens the rectangle is kept.
inline constexpr int TitleBarReach = 50;
QRect FitOntoScreens(const StoredPlacement &stored, const std::vector<QRect> &availableAreas);

// The placement to store for a window whose normal rectangle is `normal`. Where the platform
// cannot report where windows are (Wayland: every position reads 0,0), the position of
// `stored` (what "SizeRem" holds now) is kept, and only the size and the state are the
// window's; with no usable stored value the position is 0,0.
StoredPlacement PlacementToStore(
    const QRect &normal, StoredPlacement::State state, const StoredPlacement &stored, bool positionsKnown);

// Whether the window system tells clients where their windows are (X11 does, Wayland does not).
bool PlatformReportsWindowPositions();

// Gives the window the stored placement, fitted onto the screens, and its state. When nothing
// usable is stored the window gets the default size where the window system puts a new window,
// and the result is false.
bool RestoreWindowPlacement(const SettingsFile &settings, QWidget &window);

// Stores the window's normal rectangle and its state.
void StoreWindowPlacement(SettingsFile &settings, const QWidget &window);
