/*
 * Adapts the row model to Qt by reading each count, text and value from it on demand, with no copy
 * kept here.
 */
#include "ReminderRowItemModel.h"

#include <QString>

ReminderRowItemModel::ReminderRowItemModel(ReminderRowModel &rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(rows)
{
}

int ReminderRowItemModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : m_rows.Count();
}

QVariant ReminderRowItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(m_rows.TextAt(index.row()));
    case ItemValueRole:
        return m_rows.ItemValueAt(index.row());
    default:
        return {};
    }
}

void ReminderRowItemModel::Rebuild(const std::function<void(ReminderRowModel &)> &fill)
{
    // The fill must run between these two calls, so that views drop their old indexes and read the
    // new count afterwards.
    beginResetModel();
    fill(m_rows);
    endResetModel();
}
