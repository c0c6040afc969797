/*
 * Moves the X server's pointer and clicks its first button over a connection opened and closed
 * within the call.
 */
#include "FakePointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool FakePointerClick(const std::string &displayName, int x, int y)
{
    Display *display = XOpenDisplay(displayName.c_str());
    if (display == nullptr)
        return false;
    // Screen -1 keeps the pointer's current screen.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}
