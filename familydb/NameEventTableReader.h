#pragma once

#include "familydb/NameEventRecord.h"
#include "familydb/TableReader.h"

// Reads the name-event table "_nmevt.db" (field codes 276 to 279): filtered by the event
// (FilterEquals(277, ...)), then walked.
class NameEventTableReader : public TableReader {
public:
    static constexpr int kFieldBase = 275;
    static constexpr int kLinkedEventField = kFieldBase + 2;

    NameEventTableReader();

    bool ReadFirst(NameEventRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(NameEventRecord &record) { return TableReader::ReadNext(&record, sizeof record); }
};
