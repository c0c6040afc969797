/*
 * Stores the rows and answers queries by index, with the single bounds check in RowAt serving all
 * three accessors.
 */
#include "RowCollections.h"

void RowCollections::Append(const EventRecord &record, bool notice, const TableDate &date)
{
    m_rows.push_back(Row { record, notice, date });
}

const RowCollections::Row *RowCollections::RowAt(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)];
}

// The pointer leads into the deque itself: later Appends leave it valid, Clear does not.
const EventRecord *RowCollections::RecordAt(int index) const noexcept
{
    const Row *row = RowAt(index);
    return row ? &row->record : nullptr;
}

bool RowCollections::IsNoticeAt(int index) const noexcept
{
    const Row *row = RowAt(index);
    return row && row->notice;
}

const TableDate *RowCollections::DateAt(int index) const noexcept
{
    const Row *row = RowAt(index);
    return row ? &row->date : nullptr;
}
