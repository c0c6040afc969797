#pragma once

#include "res/StringIds.h"

#include <array>
#include <span>

namespace sysinfo {

enum class Category { System = 0, Display = 1, Printing = 2, ValmorFiles = 3, SystemLibraries = 4 };

inline constexpr int CategoryCount = sid::SysInfoCategoryCount;

// The list's tab stops for one category, in dialog template units, and how many tabs a line's
// measured part lies beyond.
struct CategoryLayout {
    std::span<const int> tabStops;
    int tabCount;
    // A table (rows under a heading): a column whose widest cell overruns the next stop pushes
    // that stop right, so that the columns stay aligned with the long names of this platform's
    // files and printers. Label lines keep their stops; a long label only moves its own value.
    bool widenColumns;
};

inline constexpr std::array<int, 2> SystemTabStops { 100, 160 };
inline constexpr std::array<int, 1> DisplayTabStops { 100 };
inline constexpr std::array<int, 5> PrintingTabStops { 100, 140, 180, 220, 260 };
inline constexpr std::array<int, 3> FileTabStops { 80, 120, 160 };

constexpr CategoryLayout LayoutOf(Category category)
{
    switch (category) {
    case Category::System:
        return { SystemTabStops, 2, false };
    case Category::Display:
        return { DisplayTabStops, 1, false };
    case Category::Printing:
        return { PrintingTabStops, 5, true };
    case Category::ValmorFiles:
    case Category::SystemLibraries:
        break;
    }
    return { FileTabStops, 3, true };
}

// The string resource of a category's name; the combo box lists them in this order.
constexpr int NameIdOf(Category category) { return sid::FirstSysInfoCategory + static_cast<int>(category); }

} // namespace sysinfo
