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
    // Looks every identifier of `ids` up in one batch: found(place, record) for each one found,
    // with its place in `ids`. False when the batch cannot be read (see ReadRowsOfKeys): the
    // caller then looks them up one by one.
    bool FindEachById(std::span<const int32_t> ids,
        const std::function<void(std::size_t place, const IndividualRecord &record)> &found);
    bool ReadFirst(IndividualRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(IndividualRecord &record) { return TableReader::ReadNext(&record, sizeof record); }

private:
    bool PutInIdOrder();
    bool m_inIdOrder = false;
};
