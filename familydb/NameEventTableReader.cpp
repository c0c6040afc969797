/*
 * Walks an event's links by key: the cursor is put in linked-event order once, a search lands on
 * the first link, and forward reads deliver the rest.
 */
#include "NameEventTableReader.h"

#include "familydb/FamilyTable.h"

#include <string>

NameEventTableReader::NameEventTableReader()
    : TableReader(FamilyTable::NameEvent, kFieldBase, true,
        {
            { 4, fldINT32, fldAUTOINC }, // NameEventId
            { 4, fldINT32 }, // LinkedEventId
            { 4, fldINT32 }, // MemberId
            { 4, fldBOOL }, // MemberIsFamily
        },
        sizeof(NameEventRecord))
{
}

bool NameEventTableReader::PutInEventOrder()
{
    if (!m_inEventOrder) {
        if (!OrderByField(kLinkedEventField))
            return false;
        m_inEventOrder = true;
    }
    return true;
}

bool NameEventTableReader::FindFirstLinkOf(int32_t eventId, NameEventRecord &record)
{
    if (!PutInEventOrder())
        return false;
    // The search takes the field's position in the row, not its code: 277 - 275 = 2.
    return FindKeyInCurrentOrder(kLinkedEventField - kFieldBase, eventId, &record, sizeof record);
}

bool NameEventTableReader::ReadLinksOfEach(std::span<const int32_t> eventIds,
    const std::function<void(std::size_t place, const NameEventRecord &record)> &link)
{
    if (!PutInEventOrder())
        return false;
    NameEventRecord record;
    return ReadRowsOfKeys(eventIds, &record, sizeof record, [&](std::size_t place) { link(place, record); });
}

bool NameEventTableReader::ReadNextLinkOf(int32_t eventId, NameEventRecord &record)
{
    // Relies on the order and position FindFirstLinkOf left. With links of events 5, 5, 7, the
    // second call for 5 returns false with event 7's row already in `record`.
    return ReadNext(record) && record.LinkedEventId == eventId;
}
