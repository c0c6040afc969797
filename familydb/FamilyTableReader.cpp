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
    if (!IsUsable() || !OrderByField(kIdField))
        return false;
    return FindInCurrentOrder(&record, sizeof record);
}
