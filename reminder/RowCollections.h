#pragma once

#include "EventRecord.h"
#include "TableDate.h"

#include <deque>

// What the reminder list keeps beside each of its rows: an owned copy of the event record,
// whether the row is an advance notice, and the row's date (the occurrence date for a notice,
// the requested day for a row that falls today). The three are stored together, so they can
// never drift out of step with each other; the list keeps them in step with its rows.
class RowCollections {
public:
    void Append(const EventRecord &record, bool notice, const TableDate &date);

    // Out-of-range indexes give nullptr / false: callers pass widget selections, which may be -1.
    const EventRecord *RecordAt(int index) const noexcept;
    bool IsNoticeAt(int index) const noexcept;
    const TableDate *DateAt(int index) const noexcept;

    int Count() const noexcept { return static_cast<int>(m_rows.size()); }
    void Clear() noexcept { m_rows.clear(); }

private:
    struct Row {
        EventRecord record;
        bool notice;
        TableDate date;
    };

    const Row *RowAt(int index) const noexcept;

    // A deque: a list of hundreds of thousands of rows grows without copying them all again,
    // and never holds room for twice the rows it has.
    std::deque<Row> m_rows;
};
