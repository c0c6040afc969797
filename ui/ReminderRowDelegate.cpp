/*
 * Draws one reminder row at a time for the view, taking text, item value and selection straight
 * from the row model by row number and leaving the drawing to PaintReminderRow.
 */
#include "ReminderRowDelegate.h"

#include "ReminderRowPainter.h"

#include <QPainter>
#include <QString>
#include <QStyleOptionViewItem>
#include <QWidget>

ReminderRowDelegate::ReminderRowDelegate(const ReminderRowModel &rows, QFont font, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_rows(rows)
    , m_font(std::move(font))
{
}

void ReminderRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    // A request for a row the list does not hold draws nothing.
    if (!index.isValid() || row < 0 || row >= m_rows.Count())
        return;
    // The row model decides this, not the view's state flags in the option.
    const bool selected = m_rows.Selection() == row;
    const bool listHasKeyboard = option.widget != nullptr && option.widget->hasFocus();
    // The last argument is true only for the selected row while the list has the keyboard focus.
    PaintReminderRow(*painter, option.rect, QString::fromStdString(m_rows.TextAt(row)),
        m_rows.ItemValueAt(row), selected, option.palette, m_font, selected && listHasKeyboard);
}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for all rows, which the list's uniform item sizes rely on.
    return QSize(option.rect.width(), ReminderRowHeight);
}
