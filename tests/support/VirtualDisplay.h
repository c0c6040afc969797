#pragma once

#include <QImage>
#include <QRect>

#include <chrono>
#include <string>

struct _XDisplay;

namespace zztest {

// An X server of the test's own (Xvfb, no window manager unless one is started) on which the
// real program shows its window, and the few things a user does to a window: find it by its
// title, look at it, close it with the close box.
class VirtualDisplay {
public:
    using Window = unsigned long;

    explicit VirtualDisplay(int width = 1280, int height = 1024, int depth = 24);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Whether the server started; why not, when it did not.
    bool IsRunning() const noexcept { return m_display != nullptr; }
    const std::string &Error() const noexcept { return m_error; }
    // The display name for $DISPLAY, ":N".
    const std::string &Name() const noexcept { return m_name; }

    // Starts a window manager (openbox) on the display and waits until it manages windows; false
    // when it cannot be started. It ends with the display.
    bool StartWindowManager();

    // The mapped top-level window with that title, waiting up to `timeout`; 0 when none shows.
    Window FindWindow(const std::string &title, std::chrono::milliseconds timeout) const;
    // Whether any top-level window with that title is mapped now.
    bool IsShown(const std::string &title) const;
    // The window's client area in screen coordinates.
    QRect Geometry(Window window) const;
    // What the window shows now.
    QImage Grab(Window window) const;
    // Asks the window to close, as its close box does (WM_DELETE_WINDOW).
    void Close(Window window) const;
    // Gives the window the keyboard focus and presses and releases a key (an X key symbol name:
    // "End", "Tab", "space"), as a user typing into it.
    void PressKey(Window window, const std::string &keySymbol) const;

private:
    Window FindMapped(const std::string &title) const;

    int m_serverPid = -1;
    int m_windowManagerPid = -1;
    std::string m_name;
    std::string m_error;
    ::_XDisplay *m_display = nullptr;
};

} // namespace zztest
