#pragma once

#include "utl/sysinfo/SysInfoCategory.h"
#include "utl/sysinfo/SysInfoLines.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sysinfo {

// The lines of the System Info list, free of any widget: sorted insertion as a sorted list box
// does it (ignoring case), and the widest line's extent for the horizontal scroll bar.
class SysInfoList {
public:
    // measure: the width in pixels of a text in the list's font. baseUnitX: the dialog's
    // horizontal base unit in pixels, which turns tab stops into pixels (units × base / 4).
    SysInfoList(std::function<int(std::string_view)> measure, int baseUnitX);

    // Empties the list and adds the lines of one category; returns the widest extent: the
    // larger of the measure after the category's counted tabs and the end of the widest line
    // as it is drawn at the tab stops.
    int Fill(Category category, const std::vector<SysInfoLine> &lines);

    // Adds one line; returns max(its extent, widest).
    int Add(const SysInfoLine &line, int tabCount, std::span<const int> tabStops, int widest);

    const std::vector<std::string> &Lines() const { return m_lines; }
    // The tab stops in pixels the lines are drawn at: the category's, widened for a table.
    const std::vector<int> &TabStops() const { return m_tabStops; }

    // The pixel position of a tab stop given in dialog template units.
    int TabStopPixels(int units) const { return units * m_baseUnitX / 4; }

private:
    std::vector<int> PartWidths(std::string_view line) const;

    std::function<int(std::string_view)> m_measure;
    int m_baseUnitX;
    std::vector<std::string> m_lines;
    std::vector<int> m_tabStops;
};

// The part of a text after its n-th tab; empty when it has fewer than n tabs.
std::string_view AfterTab(std::string_view text, int n);

// Case-insensitive order of two UTF-8 lines, as the sorted list compares them.
bool SortsBefore(std::string_view a, std::string_view b);

} // namespace sysinfo
