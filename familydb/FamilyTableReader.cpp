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

bool FamilyTableReader::FindById(FamilyRecord &record)
{
    // Once per reader: a kept reader stays in that order for every later lookup.
    if (!m_inIdOrder) {
        if (!IsUsable() || !OrderByField(kIdField))
            return false;
        m_inIdOrder = true;
    }
    return FindInCurrentOrder(&record, sizeof record);
}
