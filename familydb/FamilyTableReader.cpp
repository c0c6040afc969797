/*
 * Looks families up by identifier, singly or in a batch, after putting the reader's cursor in
 * FamilyId order on first use.
 */
#include "FamilyTableReader.h"

FamilyTableReader::FamilyTableReader()
    : TableReader(FamilyTable::Family, kFieldBase, false,
        {
            { 4, fldINT32, fldAUTOINC }, // FamilyId
            { 0, fldZSTRING }, // FamilyName, any width
        },
        sizeof(FamilyRecord))
{
}

bool FamilyTableReader::PutInIdOrder()
{
    // Once per reader: a kept reader stays in that order for every later lookup.
    if (!m_inIdOrder) {
        if (!IsUsable() || !OrderByField(kIdField))
            return false;
        // Set only once the order holds, so a failed attempt is repeated at the next lookup.
        m_inIdOrder = true;
    }
    return true;
}

bool FamilyTableReader::FindById(FamilyRecord &record)
{
    return PutInIdOrder() && FindInCurrentOrder(&record, sizeof record);
}

bool FamilyTableReader::FindEachById(std::span<const int32_t> ids,
    const std::function<void(std::size_t place, const FamilyRecord &record)> &found)
{
    if (!PutInIdOrder())
        return false;
    FamilyRecord record;
    // One record serves the whole batch: `found` must copy what it keeps, as the next row
    // overwrites it.
    return ReadRowsOfKeys(ids, &record, sizeof record, [&](std::size_t place) { found(place, record); });
}
