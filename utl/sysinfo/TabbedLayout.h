#pragma once

#include <span>
#include <vector>

namespace sysinfo {

// Where each tab-separated part of a line starts, in pixels: the first at 0, each next one at
// the first tab stop beyond the end of the part before it; past the last stop, one space
// (spaceWidth) after it. partWidths: the width of every part; tabStops: ascending, in pixels.
std::vector<int> TabbedPositions(
    std::span<const int> partWidths, std::span<const int> tabStops, int spaceWidth);

} // namespace sysinfo
