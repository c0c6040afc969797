#include "WindowPlacement.h"

#include "app/settings/StoredPlacement.h"

#include <QWidget>

void RestoreWindowPlacement(const SettingsFile &settings, QWidget &window)
{
    const StoredPlacement placement = LoadPlacement(settings);
    if (!placement.usable) {
        // Placed by the window system, as a new window is.
        window.resize(StoredPlacement::DefaultWidth, StoredPlacement::DefaultHeight);
        window.setWindowState(Qt::WindowNoState);
        return;
    }
    window.setGeometry(placement.left, placement.top, placement.Width(), placement.Height());
    if (placement.state == StoredPlacement::State::Maximised)
        window.setWindowState(Qt::WindowMaximized);
    else if (placement.state == StoredPlacement::State::Minimised)
        window.setWindowState(Qt::WindowMinimized);
    else
        window.setWindowState(Qt::WindowNoState);
}

void StoreWindowPlacement(SettingsFile &settings, const QWidget &window)
{
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    StoredPlacement placement;
    placement.left = normal.x();
    placement.top = normal.y();
    placement.right = normal.x() + normal.width();
    placement.bottom = normal.y() + normal.height();
    placement.state = window.isMaximized() ? StoredPlacement::State::Maximised
        : window.isMinimized()             ? StoredPlacement::State::Minimised
                                           : StoredPlacement::State::Normal;
    placement.usable = true;
    SavePlacement(settings, placement);
}
