#pragma once

#include "familydb/FamilyRecord.h"
#include "familydb/TableReader.h"

// Reads the family table "_family.db" (field codes 224 ...): single families looked up by
// FamilyId.
class FamilyTableReader : public TableReader {
public:
    static constexpr int kFieldBase = 223;
    static constexpr int kIdField = kFieldBase + 1;

    FamilyTableReader();

    // Looks up record.FamilyId; the record is filled on success and untouched otherwise.
    bool FindById(FamilyRecord &record);
    // Looks every identifier of `ids` up in one batch, as IndividualTableReader::FindEachById.
    bool FindEachById(std::span<const int32_t> ids,
        const std::function<void(std::size_t place, const FamilyRecord &record)> &found);
    bool ReadFirst(FamilyRecord &record) { return TableReader::ReadFirst(&record, sizeof record); }
    bool ReadNext(FamilyRecord &record) { return TableReader::ReadNext(&record, sizeof record); }

private:
    bool PutInIdOrder();
    bool m_inIdOrder = false;
};
