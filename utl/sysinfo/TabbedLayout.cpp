/*
 * Computes where the parts of a tabbed line start, so that measuring the list and painting it
 * follow the same rule.
 */
#include "utl/sysinfo/TabbedLayout.h"

#include <algorithm>

namespace sysinfo {

std::vector<int> TabbedPositions(
    std::span<const int> partWidths, std::span<const int> tabStops, int spaceWidth)
{
    std::vector<int> positions;
    positions.reserve(partWidths.size());
    int x = 0;
    for (std::size_t i = 0; i < partWidths.size(); ++i) {
        if (i > 0) {
            // upper_bound finds a stop strictly beyond x, so a part that ends exactly on a stop
            // moves on to the next: with stops at 40 and 80, x 40 gives 80.
            const auto stop = std::upper_bound(tabStops.begin(), tabStops.end(), x);
            x = stop != tabStops.end() ? *stop : x + spaceWidth;
        }
        positions.push_back(x);
        x += partWidths[i];
    }
    return positions;
}

} // namespace sysinfo
