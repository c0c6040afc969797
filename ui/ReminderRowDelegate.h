#pragma once

#include "zizoridev/list/ReminderRowModel.h"

#include <QAbstractItemDelegate>
#include <QFont>

// Draws the rows of the reminder list with PaintReminderRow: text and picture from the row
// model, selected when the row model's selection is that row. Every row is the same height.
class ReminderRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    ReminderRowDelegate(const ReminderRowModel &rows, QFont font, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ReminderRowModel &m_rows;
    QFont m_font;
};
