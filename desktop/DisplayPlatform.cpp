#include "DisplayPlatform.h"

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Whether the X server of $DISPLAY accepts a connection (authorisation included).
bool XServerReachable(std::string &why, std::shared_ptr<void> &probe)
{
    const std::string name = Environment("DISPLAY");
    if (name.empty()) {
        why = "DISPLAY is not set";
        return false;
    }
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        why = "cannot open X display " + name;
        return false;
    }
    probe = connection;
    return true;
}

// Whether the Wayland compositor of $WAYLAND_DISPLAY (default wayland-0) accepts a connection.
bool WaylandReachable(std::string &why, std::shared_ptr<void> &probe)
{
    // A socket handed over in WAYLAND_SOCKET can be connected only once: it is Qt's to take.
    if (!Environment("WAYLAND_SOCKET").empty())
        return true;
    // The library's own complaints would come before the one line that says what happened.
    wl_log_set_handler_client([](const char *, va_list) {});
    wl_display *display = wl_display_connect(nullptr);
    // From here on, as the library's default: Qt's own connection reports its trouble.
    wl_log_set_handler_client(
        [](const char *format, va_list arguments) { std::vfprintf(stderr, format, arguments); });
    if (display == nullptr) {
        const std::string name = Environment("WAYLAND_DISPLAY");
        why = "no Wayland compositor at " + (name.empty() ? std::string("wayland-0") : name);
        return false;
    }
    probe = std::shared_ptr<wl_display>(display, wl_display_disconnect);
    return true;
}

// A platform with a display to connect to is tried; the others (offscreen, minimal, vnc,
// linuxfb, eglfs ...) are taken as they are, since Qt brings what they need.
bool Reachable(const std::string &platform, std::string &why, std::shared_ptr<void> &probe)
{
    const std::string base = platform.substr(0, platform.find(':'));
    if (base == "xcb")
        return XServerReachable(why, probe);
    if (base.starts_with("wayland"))
        return WaylandReachable(why, probe);
    return true;
}

} // namespace

DisplayChoice ChooseDisplayPlatform()
{
    std::vector<std::string> candidates = Split(Environment("QT_QPA_PLATFORM"), ';');
    if (candidates.empty()) {
        candidates = { "xcb", "wayland" };
        if (Environment("XDG_SESSION_TYPE") == "wayland")
            std::swap(candidates[0], candidates[1]);
    }
    DisplayChoice choice;
    for (const std::string &candidate : candidates) {
        std::string why;
        if (Reachable(candidate, why, choice.probe)) {
            choice.platform = candidate;
            choice.reason.clear();
            return choice;
        }
        choice.reason += (choice.reason.empty() ? "" : ", ") + why;
    }
    return choice;
}

DisplayPlatformOverride::DisplayPlatformOverride(const DisplayChoice &choice)
{
    const char *old = std::getenv("QT_QPA_PLATFORM");
    m_hadValue = old != nullptr;
    m_oldValue = m_hadValue ? old : "";
    setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
}

DisplayPlatformOverride::~DisplayPlatformOverride() { Restore(); }

void DisplayPlatformOverride::Restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_hadValue)
        setenv("QT_QPA_PLATFORM", m_oldValue.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
}
