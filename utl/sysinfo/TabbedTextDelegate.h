#pragma once

#include <QStyledItemDelegate>

#include <vector>

// Paints the list's lines with their tabs expanded to the category's tab stops, as a list box with
// tab stops does, and gives every row the width of the widest line so that the horizontal scroll
// bar spans exactly that extent.
class TabbedTextDelegate : public QStyledItemDelegate {
public:
    explicit TabbedTextDelegate(QObject *parent = nullptr);

    // Tab stops in pixels, ascending, and the extent of the widest line.
    void SetLayout(std::vector<int> tabStops, int extent);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Draws one line into rect with the font and colour the painter holds.
    static void PaintLine(
        QPainter &painter, const QRect &rect, const QString &text, const std::vector<int> &tabStops);

private:
    std::vector<int> m_tabStops;
    int m_extent = 0;
};
