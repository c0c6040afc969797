#pragma once

#include "familydb/TableReader.h"
#include "reminder/EventRecord.h"

// Reads the event table "_event.db" into EventRecords (field codes 201 to 221). The list builder
// orders it by the title index (OrderByField(202)) and reads every row.
class EventTableReader : public TableReader {
public:
    static constexpr int kFieldBase = 200;
    static constexpr int kTitleField = kFieldBase + 2;

    EventTableReader();

    bool ReadFirst(EventRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(EventRecord &record) { return TableReader::ReadNext(&record, sizeof record); }
};
