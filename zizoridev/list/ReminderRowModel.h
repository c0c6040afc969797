#pragma once

#include "reminder/RowCollections.h"

#include <string>
#include <vector>

// The rows of today's reminder list, free of any widget: each row's text (UTF-8) and item value
// (the picture code drawn beside it), the row collections kept in step with the rows, and the
// current selection. The list widget presents a model; the builder and the window's queries
// work on it.
class ReminderRowModel {
public:
    static constexpr int NoSelection = -1;

    // Adds a row at the end (the list does not sort) and returns its index.
    int AddRow(std::string text, int itemValue);
    // Replaces the text of a row; nothing happens outside 0..Count()-1.
    void SetTextAt(int index, std::string text);

    int Count() const noexcept { return static_cast<int>(m_rows.size()); }
    // Empty text and item value 0 outside 0..Count()-1.
    const std::string &TextAt(int index) const noexcept;
    int ItemValueAt(int index) const noexcept;

    // Selects a row; an index outside the rows leaves no row selected.
    void Select(int index) noexcept;
    int Selection() const noexcept { return m_selection; }
    bool HasSelection() const noexcept { return m_selection != NoSelection; }

    RowCollections &Collections() noexcept { return m_collections; }
    const RowCollections &Collections() const noexcept { return m_collections; }

    // Empties the rows, their collections and the selection.
    void Clear() noexcept;

private:
    struct Row {
        std::string text;
        int itemValue;
    };

    std::vector<Row> m_rows;
    RowCollections m_collections;
    int m_selection = NoSelection;
};
