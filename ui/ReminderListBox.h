#pragma once

#include "ReminderRowPainter.h"
#include "zizoridev/list/ReminderRowModel.h"

#include <QFont>
#include <QListView>

#include <functional>
#include <string>

class ReminderRowItemModel;

// The list of today's reminders: owner-drawn rows of 20 pixels, each a picture chosen by the
// row's item value and the row's text. It owns the row model (rows, row collections and the
// selection); the view's own selection follows the model's, so the model is what the window's
// queries read.
class ReminderListBox : public QListView {
    Q_OBJECT
public:
    // `rowFont` is the rows' font, ReminderRowFont() unless the window has it measured already.
    explicit ReminderListBox(QWidget *parent = nullptr, const QFont &rowFont = ReminderRowFont());
    ~ReminderListBox() override;

    const ReminderRowModel &Rows() const noexcept { return m_rows; }

    // Rebuilds all rows (and their collections) through `fill`, for example BuildTodaysList,
    // then shows the model's selection.
    void Fill(const std::function<void(ReminderRowModel &)> &fill);

    int GetCount() const noexcept { return m_rows.Count(); }
    int GetCurSel() const noexcept { return m_rows.Selection(); }
    // Selects a row (or none, for an index outside the rows) without a selection-change notice.
    void SetCurSel(int index);

    const QFont &RowFont() const noexcept { return m_rowFont; }

signals:
    // The user moved the selection to another row (mouse or keyboard).
    void SelectionChanged();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    void OnCurrentChanged(const QModelIndex &current);
    void ShowModelSelection();

    ReminderRowModel m_rows;
    QFont m_rowFont;
    ReminderRowItemModel *m_itemModel;
    bool m_selecting = false; // the program, not the user, is moving the selection
};
