#include "ReminderRowDelegate.h"

#include "ReminderRowPainter.h"

#include <QPainter>
#include <QString>
#include <QStyleOptionViewItem>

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
    PaintReminderRow(*painter, option.rect, QString::fromStdString(m_rows.TextAt(row)),
        m_rows.ItemValueAt(row), m_rows.Selection() == row, option.palette, m_font);
}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), ReminderRowHeight);
}
