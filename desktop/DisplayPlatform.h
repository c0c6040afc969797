#pragma once

#include <memory>
#include <string>

// Which of Qt's window-system platforms can show a window here, decided before anything asks Qt
// for one: Qt ends the whole process when the platform it picks has no display to connect to.
struct DisplayChoice {
    // The platform to hand Qt ("xcb", "wayland", "offscreen" ...), taken from QT_QPA_PLATFORM
    // when that is set (the first of its ';'-separated choices that can be reached), else the
    // session's own (Wayland first in a Wayland session, X11 first otherwise). Empty: none.
    std::string platform;
    // Why there is none, for a message: what was tried and found unreachable.
    std::string reason;
    // The connection that found the display open, held until Qt has made its own: an X server
    // whose last client leaves resets itself, and would refuse Qt meanwhile.
    std::shared_ptr<void> probe;
};

DisplayChoice ChooseDisplayPlatform();

// Makes Qt use choice.platform while it lives, and gives QT_QPA_PLATFORM back its old value (or
// none) afterwards, so that the programs the window starts see the environment as it was.
class DisplayPlatformOverride {
public:
    explicit DisplayPlatformOverride(const DisplayChoice &choice);
    ~DisplayPlatformOverride();
    DisplayPlatformOverride(const DisplayPlatformOverride &) = delete;
    DisplayPlatformOverride &operator=(const DisplayPlatformOverride &) = delete;

    // Restores the environment now (Qt reads the variable only while it starts).
    void Restore();

private:
    bool m_hadValue = false;
    std::string m_oldValue;
    bool m_restored = false;
};
