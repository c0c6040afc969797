#pragma once

#include "SuppressionEntry.h"
#include "TableDate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The dismissed advance notices, in the order they were added. The settings file loads the
// list at start (dropping entries whose date has passed) and writes it back at exit.
class SuppressionList {
public:
    using const_iterator = std::vector<SuppressionEntry>::const_iterator;

    void AddSuppression(uint32_t eventId, const TableDate &date);
    // Appends an entry as it stands (a record loaded from the settings with its stored form).
    void AddSuppression(SuppressionEntry entry);

    // A notice of the event for the occurrence on date is silenced by any entry of the same
    // event dated on or before that occurrence. Entries are dropped once their date has
    // passed, so in practice an entry silences the occurrence it was made for.
    bool IsSuppressed(uint32_t eventId, const TableDate &date) const;

    const std::vector<SuppressionEntry> &Entries() const noexcept { return m_entries; }
    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    std::size_t Count() const noexcept { return m_entries.size(); }
    bool IsEmpty() const noexcept { return m_entries.empty(); }
    void Clear() noexcept { m_entries.clear(); }

private:
    std::vector<SuppressionEntry> m_entries;
};
