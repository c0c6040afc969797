#pragma once

#include "familydb/IndividualRecord.h"
#include "familydb/TableReader.h"

// Reads the individual table "_ind.db": single people looked up by IndividualId.
class IndividualTableReader : public TableReader {
public:
    // No caller names a field of this table by code; the base keeps the codes apart from the
    // other tables' all the same.
    static constexpr int kFieldBase = 300;

    IndividualTableReader();

    // Looks up record.IndividualId; the record is filled on success and untouched otherwise.
    bool FindById(IndividualRecord &record);
    bool ReadFirst(IndividualRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(IndividualRecord &record) { return TableReader::ReadNext(&record, sizeof record); }

private:
    bool m_inIdOrder = false;
};
