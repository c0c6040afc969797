#pragma once

#include "familydb/NameEventRecord.h"
#include "familydb/TableReader.h"

// Reads the name-event table "_nmevt.db" (field codes 276 to 279): the links of one event, by a
// key search in the order of the event field (or filtered by the event, FilterEquals(277, ...),
// then walked).
class NameEventTableReader : public TableReader {
public:
    static constexpr int kFieldBase = 275;
    static constexpr int kLinkedEventField = kFieldBase + 2;

    NameEventTableReader();

    bool ReadFirst(NameEventRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(NameEventRecord &record) { return TableReader::ReadNext(&record, sizeof record); }

    // The first link of the event, in the name-event table's own order among that event's links;
    // false when it has none. The reader is put in the order of the event field (index created
    // when the table has none) at its first use.
    bool FindFirstLinkOf(int32_t eventId, NameEventRecord &record);
    // The next link of the same event; false after its last one.
    bool ReadNextLinkOf(int32_t eventId, NameEventRecord &record);
    // The links of many events in one batch: link(place, record) for each, with its event's
    // place in `eventIds`, events in their order and each event's links as FindFirstLinkOf and
    // ReadNextLinkOf give them. False when the batch cannot be read (see ReadRowsOfKeys): the
    // caller then reads event by event.
    bool ReadLinksOfEach(std::span<const int32_t> eventIds,
        const std::function<void(std::size_t place, const NameEventRecord &record)> &link);

private:
    bool PutInEventOrder();
    bool m_inEventOrder = false;
};
