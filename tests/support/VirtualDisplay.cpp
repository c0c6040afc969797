/*
 * Runs a private Xvfb server as a child process and drives it through one Xlib connection, so that
 * tests can find, capture and operate real windows. The constructor spawns the server, learns its
 * display number through a pipe and connects; a failure leaves a text in m_error and m_display
 * null, so callers check IsRunning first. FindWindow polls FindMapped for a title, and the id it
 * returns is what Geometry, Grab, Close and PressKey take. The destructor closes the connection
 * and ends both child processes.
 */
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xvfb gets this environment as it stands; StartWindowManager passes openbox an altered copy
// instead.
extern char **environ;

// For a sanitized test that opens windows on X11 itself: Qt's X11 platform loads D-Bus, whose
// library keeps a buffer to the end of the process, and Qt's D-Bus module keeps the bookkeeping
// of a test's own private-bus connection until its thread ends, after the leak checker has looked.
// (Programs that a test starts get the same rules from x11-leak-suppressions.txt.)
extern "C" const char *__lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libQt6DBus.so\n"; }

namespace zztest {

namespace {

    // A window listed a moment ago may be gone by the time it is asked about (a program ending,
    // the toolkit's own short-lived windows): such requests simply fail, rather than ending the
    // test through Xlib's default handler.
    int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

    // The window's title as the toolkit sets it (UTF-8 _NET_WM_NAME, else WM_NAME).
    std::string TitleOf(Display *display, ::Window window)
    {
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        std::string title;
        // The length 1024 counts 32-bit units, so at most 4096 bytes of the title are read. When
        // the window has no such property, data stays null and the WM_NAME fallback below is
        // tried.
        if (XGetWindowProperty(
                display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
                == Success
            && data != nullptr) {
            title.assign(reinterpret_cast<char *>(data), count);
            XFree(data);
            return title;
        }
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
        return title;
    }

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height, int depth)
{
    // The server inherits the write end and reports its display number there. Letting it choose
    // the number keeps tests that run at the same time from fighting over one display.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_error = "no pipe";
        return;
    }
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen
        = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> args { "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
        "-noreset" };
    // argv points into the strings of args, so it is filled only after args is complete, and args
    // must stay alive until the spawn call returns.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child has no use for the read end, and its output is sent to /dev/null so that it does
    // not mix with the test's.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end: then a server that dies before reporting ends the
    // pipe, and the read below returns 0 at once instead of waiting for the timeout.
    close(pipeFds[1]);
    // posix_spawnp returns the error number itself rather than setting errno, hence
    // strerror(spawned).
    if (spawned != 0) {
        close(pipeFds[0]);
        m_error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return;
    }
    // Recorded before the wait, so that the destructor also ends a server that never reports or
    // cannot be connected to.
    m_serverPid = pid;

    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd wait { pipeFds[0], POLLIN, 0 };
    // The limit of 10 seconds applies to each byte, not to the whole number. Reading stops at the
    // newline: "12\n" gives "12" and the display name ":12".
    while (poll(&wait, 1, 10000) > 0) {
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        m_error = "Xvfb did not start";
        return;
    }
    m_name = ":" + number;
    // The error handler is set for the whole process, not for this connection alone, and only once
    // the connection has succeeded.
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr)
        m_error = "cannot open display " + m_name;
    else
        XSetErrorHandler(IgnoreXErrors);
}

bool VirtualDisplay::StartWindowManager()
{
    // No second manager is spawned: the answer is whether one was spawned before, which is false
    // when there is no display.
    if (m_display == nullptr || m_windowManagerPid > 0)
        return m_windowManagerPid > 0;
    // An inherited DISPLAY entry is dropped before the new one is added; with two entries, openbox
    // could pick the wrong server. The test's own environment is not changed.
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("DISPLAY=" + m_name);
    // The pointers are taken only once the vector is complete, because growing it can move the
    // strings.
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "openbox";
    char *argv[] = { program.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "openbox", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_error = std::string("cannot start openbox: ") + std::strerror(spawned);
        return false;
    }
    // Stored before the wait, so that the destructor ends the process even if it never announces
    // itself.
    m_windowManagerPid = pid;
    // A window manager announces itself on the root window once it runs.
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // A missing property is also reported as Success, with a count of 0, so the count has to
        // be tested as well.
        const bool announced = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False,
                                   XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && count == 1;
        if (data != nullptr)
            XFree(data);
        if (announced)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "openbox did not start";
    return false;
}

VirtualDisplay::~VirtualDisplay()
{
    // The connection is closed while the server still runs: Xlib's default reaction to a lost
    // server is to exit the process. The server goes last, after the window manager that is its
    // client. Each waitpid reaps its child, so no zombie stays behind, and is repeated when a
    // signal interrupts it.
    if (m_display != nullptr)
        XCloseDisplay(m_display);
    if (m_windowManagerPid > 0) {
        kill(m_windowManagerPid, SIGTERM);
        int status = 0;
        while (waitpid(m_windowManagerPid, &status, 0) < 0 && errno == EINTR) { }
    }
    if (m_serverPid > 0) {
        kill(m_serverPid, SIGTERM);
        int status = 0;
        while (waitpid(m_serverPid, &status, 0) < 0 && errno == EINTR) { }
    }
}

// Searches the root's children and, with depth 1, their children. The lambda receives itself as
// the argument self because a lambda cannot call itself by name.
VirtualDisplay::Window VirtualDisplay::FindMapped(const std::string &title) const
{
    if (m_display == nullptr)
        return 0;
    // A window manager puts each top-level window into a frame of its own: the window is then a
    // child of a child of the root.
    const auto search = [this, &title](auto &self, ::Window parentWindow, int depth) -> Window {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, parentWindow, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            // A window that has vanished fails the request and is skipped. One that is not
            // viewable is skipped with its whole subtree, since nothing below an unmapped window
            // is visible.
            if (!XGetWindowAttributes(m_display, children[i], &attributes)
                || attributes.map_state != IsViewable)
                continue;
            if (TitleOf(m_display, children[i]) == title)
                found = children[i];
            else if (depth > 0)
                found = self(self, children[i], depth - 1);
        }
        // Xlib allocated the list, so XFree releases it; found is an id, not a pointer into the
        // list, and stays usable.
        if (children != nullptr)
            XFree(children);
        return found;
    };
    return search(search, DefaultRootWindow(m_display), 1);
}

VirtualDisplay::Window VirtualDisplay::FindWindow(
    const std::string &title, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The search comes before the clock is looked at, so even a timeout of zero makes one attempt.
    do {
        if (const Window window = FindMapped(title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

bool VirtualDisplay::IsShown(const std::string &title) const { return FindMapped(title) != 0; }

QRect VirtualDisplay::Geometry(Window window) const
{
    XWindowAttributes attributes;
    if (m_display == nullptr || !XGetWindowAttributes(m_display, window, &attributes))
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The x and y in attributes are relative to the parent, which is the frame under a window
    // manager. Translating the window's own origin gives root coordinates: a client at (1, 20) in
    // a frame at (100, 100) yields (101, 120).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QImage VirtualDisplay::Grab(Window window) const
{
    // Only the part of the window on the screen can be read.
    const QRect screen(0, 0, DisplayWidth(m_display, DefaultScreen(m_display)),
        DisplayHeight(m_display, DefaultScreen(m_display)));
    // A window that is gone has an empty Geometry, so it ends in the null image below, as does one
    // wholly off the screen.
    const QRect onScreen = Geometry(window).intersected(screen);
    if (onScreen.isEmpty())
        return {};
    // XGetImage takes coordinates within the window. A 200x100 window at (-10, 20) is visible on
    // screen from (0, 20) with size 190x100, so the part read starts at (10, 0).
    const QRect geometry(onScreen.topLeft() - Geometry(window).topLeft(), onScreen.size());
    XImage *image
        = XGetImage(m_display, window, geometry.x(), geometry.y(), static_cast<unsigned>(geometry.width()),
            static_cast<unsigned>(geometry.height()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    QImage result(geometry.width(), geometry.height(), QImage::Format_RGB32);
    for (int y = 0; y < geometry.height(); ++y) {
        for (int x = 0; x < geometry.width(); ++x) {
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, as
            // usual at depth 24: 0x336699 gives 0x33, 0x66, 0x99.
            const unsigned long pixel = XGetPixel(image, x, y);
            result.setPixel(x, y,
                qRgb(static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                    static_cast<int>(pixel & 0xff)));
        }
    }
    // Frees the pixel data together with the image structure, which XFree alone would not do.
    XDestroyImage(image);
    return result;
}

void VirtualDisplay::Close(Window window) const
{
    if (m_display == nullptr)
        return;
    // This is a request, not a kill: the program receives WM_DELETE_WINDOW and may ask the user or
    // ignore it. Format 32 makes Xlib take the payload from data.l.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // Xlib buffers requests, so without the flush the message could stay in this process. Nothing
    // here waits for the window to disappear.
    XFlush(m_display);
}

} // namespace zztest

namespace zztest {

void VirtualDisplay::PressKey(Window window, const std::string &keySymbol) const
{
    if (m_display == nullptr)
        return;
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    const KeySym symbol = XStringToKeysym(keySymbol.c_str());
    // Zero-initialised, so state holds no modifiers: a symbol that needs Shift arrives as the
    // plain key that shares its keycode.
    XKeyEvent key {};
    key.display = m_display;
    key.window = window;
    key.root = DefaultRootWindow(m_display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(m_display, symbol);
    // The same structure serves for press and release; only the type and the event mask differ.
    for (const int type : { KeyPress, KeyRelease }) {
        key.type = type;
        XSendEvent(m_display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
            reinterpret_cast<XEvent *>(&key));
    }
    XFlush(m_display);
}

} // namespace zztest
