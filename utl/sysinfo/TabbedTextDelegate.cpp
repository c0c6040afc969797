/*
 * Draws list rows whose text contains tabs. SetLayout stores the stops and the extent that paint
 * and sizeHint use for each row, so it has to be called again when either changes. paint lets the
 * style draw the row without its text and then has PaintLine place the parts at the positions
 * TabbedPositions gives.
 */
#include "utl/sysinfo/TabbedTextDelegate.h"

#include "utl/sysinfo/TabbedLayout.h"

#include <QApplication>
#include <QPainter>

TabbedTextDelegate::TabbedTextDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TabbedTextDelegate::SetLayout(std::vector<int> tabStops, int extent)
{
    // Only stores the values: no signal tells the view from here that its rows have a new size.
    m_tabStops = std::move(tabStops);
    m_extent = extent;
}

void TabbedTextDelegate::PaintLine(
    QPainter &painter, const QRect &rect, const QString &text, const std::vector<int> &tabStops)
{
    const QStringList parts = text.split(QLatin1Char('\t'));
    // The widths are measured in the painter's current font, so the caller must set the font
    // before this call, as paint does.
    const QFontMetrics metrics = painter.fontMetrics();
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(parts.size()));
    for (const QString &part : parts)
        widths.push_back(metrics.horizontalAdvance(part));
    const std::vector<int> positions
        = sysinfo::TabbedPositions(widths, tabStops, metrics.horizontalAdvance(QLatin1Char(' ')));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect partRect(rect.left() + positions[static_cast<std::size_t>(i)], rect.top(),
            widths[static_cast<std::size_t>(i)] + 1, rect.height());
        painter.drawText(partRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
    }
}

void TabbedTextDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is taken out before the style draws the item; otherwise it would appear a second
    // time, without the tab stops.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    // An option without a widget falls back to the application's style.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The view draws other items with the same painter, so the font and pen set here are put back
    // afterwards.
    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
            selected ? QPalette::HighlightedText : QPalette::Text));
    // A list box line starts one pixel inside its row.
    PaintLine(*painter, opt.rect.adjusted(1, 0, 0, 0), text, m_tabStops);
    painter->restore();
}

QSize TabbedTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { m_extent, option.fontMetrics.height() };
}
