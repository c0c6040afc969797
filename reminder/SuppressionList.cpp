/*
 * Gathers dismissals in a plain vector, duplicates included, and answers a query by scanning until
 * one entry matches.
 */
#include "SuppressionList.h"

#include "Calendar.h"

#include <algorithm>
#include <utility>

void SuppressionList::AddSuppression(uint32_t eventId, const TableDate &date)
{
    m_entries.push_back(SuppressionEntry { eventId, date, {} });
}

void SuppressionList::AddSuppression(SuppressionEntry entry) { m_entries.push_back(std::move(entry)); }

bool SuppressionList::IsSuppressed(uint32_t eventId, const TableDate &date) const
{
    // Day numbers order dates across months and years: an entry for 10 May silences 10 May and 17
    // May, but not 3 May.
    const int64_t n = DayNumber(date.Day(), date.Month(), date.Year());
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const SuppressionEntry &entry) {
        return entry.eventId == eventId
            && DayNumber(entry.date.Day(), entry.date.Month(), entry.date.Year()) <= n;
    });
}
