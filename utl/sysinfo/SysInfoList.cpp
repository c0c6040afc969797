/*
 * Keeps the lines of one category in list order and works out the tab stops and the horizontal
 * extent they need. Fill passes each line to Add, converts the stops to pixels, widens them for a
 * table and then measures the lines as TabbedPositions lays them out. The stops must be final
 * before that last pass, because the positions depend on them.
 */
#include "utl/sysinfo/SysInfoList.h"

#include "utl/sysinfo/TabbedLayout.h"

#include <QString>

#include <algorithm>

namespace sysinfo {

SysInfoList::SysInfoList(std::function<int(std::string_view)> measure, int baseUnitX)
    : m_measure(std::move(measure))
    , m_baseUnitX(baseUnitX)
{
}

int SysInfoList::Fill(Category category, const std::vector<SysInfoLine> &lines)
{
    m_lines.clear();
    const CategoryLayout layout = LayoutOf(category);
    int widest = 0;
    // The given order matters, since Sorted and Top place a line relative to those already there.
    for (const SysInfoLine &line : lines)
        widest = Add(line, layout.tabCount, layout.tabStops, widest);

    m_tabStops.clear();
    for (const int units : layout.tabStops)
        m_tabStops.push_back(TabStopPixels(units));
    std::vector<std::vector<int>> widths;
    widths.reserve(m_lines.size());
    for (const std::string &line : m_lines)
        widths.push_back(PartWidths(line));
    const int space = m_measure(" ");
    if (layout.widenColumns) {
        // Stop k lies at least two spaces beyond the widest part before it.
        int previous = 0;
        // Goes from left to right, as each stop builds on the one before. With 5-pixel spaces,
        // stops at 40 and 80 and a row with parts of 50, 30 and 20 pixels, the first stop becomes
        // 0 + 50 + 10 = 60 and the second 60 + 30 + 10 = 100.
        for (std::size_t k = 0; k < m_tabStops.size(); ++k) {
            for (const std::vector<int> &parts : widths) {
                // The last part of a row is left out, as no tab follows it that would have to
                // clear it.
                if (parts.size() > k + 1)
                    m_tabStops[k] = std::max(m_tabStops[k], previous + parts[k] + 2 * space);
            }
            previous = m_tabStops[k];
        }
    }
    for (const std::vector<int> &parts : widths) {
        const std::vector<int> positions = TabbedPositions(parts, m_tabStops, space);
        if (!positions.empty())
            widest = std::max(widest, positions.back() + parts.back() + 2);
    }
    return widest;
}

int SysInfoList::Add(const SysInfoLine &line, int tabCount, std::span<const int> tabStops, int widest)
{
    switch (line.placement) {
    case Placement::Append:
        m_lines.push_back(line.text);
        break;
    case Placement::Top:
        m_lines.insert(m_lines.begin(), line.text);
        break;
    // The binary search needs the lines so far to be in SortsBefore order, so a heading may not be
    // in the list yet.
    case Placement::Sorted:
        // After the lines it equals, as a sorted list box places a new line.
        m_lines.insert(std::upper_bound(m_lines.begin(), m_lines.end(), line.text,
                           [](const std::string &a, const std::string &b) { return SortsBefore(a, b); }),
            line.text);
        break;
    }
    const std::string_view rest = AfterTab(line.text, tabCount);
    // tabCount counts from 1, and 0 or a count beyond the stops adds no offset. With a base unit
    // of 8 pixels, a stop at 60 units lies at 60 * 8 / 4 = 120 pixels.
    const int stop = tabCount >= 1 && static_cast<std::size_t>(tabCount) <= tabStops.size()
        ? TabStopPixels(tabStops[static_cast<std::size_t>(tabCount) - 1])
        : 0;
    const int extent = (rest.empty() ? 0 : m_measure(rest)) + 2 + stop;
    return std::max(extent, widest);
}

std::vector<int> SysInfoList::PartWidths(std::string_view line) const
{
    // There is one more width than there are tabs, so even an empty line gives one, and a closing
    // tab adds an empty last part.
    std::vector<int> widths;
    for (;;) {
        const std::size_t tab = line.find('\t');
        widths.push_back(m_measure(line.substr(0, tab)));
        if (tab == std::string_view::npos)
            return widths;
        line.remove_prefix(tab + 1);
    }
}

// With n 0 the whole text comes back; for three parts a, b and c, n 2 gives c. The result is a
// view into text and must not outlive it.
std::string_view AfterTab(std::string_view text, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos)
            return {};
        start = tab + 1;
    }
    return text.substr(start);
}

bool SortsBefore(std::string_view a, std::string_view b)
{
    // Lines that differ only in case sort neither before nor after each other, so they count as
    // equal when a line is inserted.
    return QString::compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
               QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive)
        < 0;
}

} // namespace sysinfo
