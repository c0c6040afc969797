/*
 * Holds the rows by index and answers an index outside them with a neutral value instead of
 * failing, so callers may pass NoSelection straight in.
 */
#include "ReminderRowModel.h"

// The caller must append the matching entry to Collections() itself.
int ReminderRowModel::AddRow(std::string text, int itemValue)
{
    m_rows.push_back(Row { std::move(text), itemValue });
    return Count() - 1;
}

void ReminderRowModel::SetTextAt(int index, std::string text)
{
    if (index >= 0 && index < Count())
        m_rows[static_cast<std::size_t>(index)].text = std::move(text);
}

const std::string &ReminderRowModel::TextAt(int index) const noexcept
{
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    if (index < 0 || index >= Count())
        return none;
    return m_rows[static_cast<std::size_t>(index)].text;
}

int ReminderRowModel::ItemValueAt(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return 0;
    return m_rows[static_cast<std::size_t>(index)].itemValue;
}

void ReminderRowModel::Select(int index) noexcept
{
    m_selection = (index >= 0 && index < Count()) ? index : NoSelection;
}

void ReminderRowModel::Clear() noexcept
{
    m_rows.clear();
    m_collections.Clear();
    m_selection = NoSelection;
}
