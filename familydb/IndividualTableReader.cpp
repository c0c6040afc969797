#include "IndividualTableReader.h"

#include "familydb/FamilyTable.h"

#include <string>

IndividualTableReader::IndividualTableReader()
    : TableReader(FamilyTable::Individual, kFieldBase, TableDescription(FamilyTable::Individual).c_str(),
                  {
                      {4, fldINT32, fldAUTOINC}, // IndividualId
                      {31, fldZSTRING},          // FirstName
                      {0, fldZSTRING},           // LastName, any width
                  },
                  sizeof(IndividualRecord))
{
}

bool IndividualTableReader::FindById(IndividualRecord &record)
{
    // The identifier order is the primary index, which the shared cursor is put in.
    if (!IsUsable() || !PrepareSharedCursor() || !Refresh())
        return false;
    return FindInCurrentOrder(&record, sizeof record);
}
