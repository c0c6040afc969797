#pragma once

#include <string>

// A click of the X server's own pointer at (x, y) of the screen (XTest): a real event, delivered
// by the window system as a user's click is. False when the display cannot be reached.
bool FakePointerClick(const std::string &displayName, int x, int y);
