#pragma once

#include "zizoridev/list/ReminderRowModel.h"

#include <QAbstractListModel>

#include <functional>
#include <string>

// Presents a ReminderRowModel to Qt's item views: its rows and their texts (also for screen
// readers) and item values. The rows themselves stay in the ReminderRowModel; every change
// goes through this adapter so that the views hear of it.
class ReminderRowItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ItemValueRole = Qt::UserRole + 1;

    explicit ReminderRowItemModel(ReminderRowModel &rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Lets `fill` rebuild the rows as a whole.
    void Rebuild(const std::function<void(ReminderRowModel &)> &fill);

private:
    ReminderRowModel &m_rows;
};
