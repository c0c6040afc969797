#include "IndividualTableReader.h"

#include "familydb/FamilyTable.h"

#include <string>

IndividualTableReader::IndividualTableReader()
    : TableReader(FamilyTable::Individual, kFieldBase, true,
        {
            { 4, fldINT32, fldAUTOINC }, // IndividualId
            { 31, fldZSTRING }, // FirstName
            { 0, fldZSTRING }, // LastName, any width
        },
        sizeof(IndividualRecord))
{
}

bool IndividualTableReader::PutInIdOrder()
{
    // The identifier order is the primary index. Preparing the shared cursor makes sure the
    // index exists; the reader's own cursor, cloned earlier, is then switched to it as well, since
    // a key search needs the reader's cursor in that order.
    // Once per reader: a kept reader stays in that order for every later lookup.
    if (!m_inIdOrder) {
        if (!IsUsable() || !PrepareSharedCursor() || !Refresh() || !SwitchToPrimaryIndex())
            return false;
        m_inIdOrder = true;
    }
    return true;
}

bool IndividualTableReader::FindById(IndividualRecord &record)
{
    return PutInIdOrder() && FindInCurrentOrder(&record, sizeof record);
}

bool IndividualTableReader::FindEachById(std::span<const int32_t> ids,
    const std::function<void(std::size_t place, const IndividualRecord &record)> &found)
{
    if (!PutInIdOrder())
        return false;
    IndividualRecord record;
    return ReadRowsOfKeys(ids, &record, sizeof record, [&](std::size_t place) { found(place, record); });
}
