/*
 * Keeps two selections in step: the one in the row model, which the queries and the drawing use,
 * and the one Qt's view keeps for mouse and keyboard. Fill and SetCurSel change the row model and
 * push its selection to the view through ShowModelSelection; a move by the user comes back through
 * OnCurrentChanged. The m_selecting flag separates the two directions, so that a change made by
 * the program emits no SelectionChanged.
 */
#include "ReminderListBox.h"

#include "ReminderRowDelegate.h"
#include "ReminderRowItemModel.h"
#include "ReminderRowPainter.h"

#include <QItemSelectionModel>

ReminderListBox::ReminderListBox(QWidget *parent, const QFont &rowFont)
    : QListView(parent)
    , m_rowFont(rowFont)
    , m_itemModel(new ReminderRowItemModel(m_rows, this))
{
    setModel(m_itemModel);
    setItemDelegate(new ReminderRowDelegate(m_rows, m_rowFont, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTextElideMode(Qt::ElideNone);
    // Rows are white whatever the window's colour; the selection keeps its colour when the
    // list is not focused, as the list's own drawing does.
    QPalette rowsPalette = palette();
    rowsPalette.setColor(QPalette::Base, Qt::white);
    rowsPalette.setColor(
        QPalette::Inactive, QPalette::Highlight, rowsPalette.color(QPalette::Active, QPalette::Highlight));
    rowsPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
        rowsPalette.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(rowsPalette);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to another object.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current, const QModelIndex &) { OnCurrentChanged(current); });
}

ReminderListBox::~ReminderListBox()
{
    // The rows are a member and go before the children that present them: detach those first.
    m_selecting = true;
    setModel(nullptr);
    delete m_itemModel;
}

void ReminderListBox::Fill(const std::function<void(ReminderRowModel &)> &fill)
{
    // The model reset can move the view's current row, which must not overwrite the selection that
    // the fill has just made.
    m_selecting = true;
    m_itemModel->Rebuild(fill);
    m_selecting = false;
    ShowModelSelection();
}

void ReminderListBox::SetCurSel(int index)
{
    m_rows.Select(index);
    ShowModelSelection();
}

void ReminderListBox::ShowModelSelection()
{
    m_selecting = true;
    const int row = m_rows.Selection();
    if (row == ReminderRowModel::NoSelection) {
        // clear() drops the current index as well as the selection, so a later click on the same
        // row is again a change.
        selectionModel()->clear();
    } else {
        const QModelIndex index = m_itemModel->index(row);
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_selecting = false;
    // The delegate draws the selection from the row model, so the rows are repainted even if the
    // view saw no change of its own.
    viewport()->update();
}

void ReminderListBox::OnCurrentChanged(const QModelIndex &current)
{
    if (m_selecting)
        return;
    const int row = current.isValid() ? current.row() : ReminderRowModel::NoSelection;
    if (row == m_rows.Selection())
        return;
    // The row model is updated before the signal, so a handler that calls GetCurSel reads the new
    // row.
    m_rows.Select(row);
    viewport()->update();
    emit SelectionChanged();
}

QItemSelectionModel::SelectionFlags ReminderListBox::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    // One row is always selected once there is one: a click never takes the selection away.
    QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // A Ctrl+click on the selected row, for example, asks for Deselect and is turned into
    // selecting that row again.
    if (index.isValid() && (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}
