#include "NameEventTableReader.h"

#include "familydb/FamilyTable.h"

#include <string>

NameEventTableReader::NameEventTableReader()
    : TableReader(FamilyTable::NameEvent, kFieldBase, true,
        {
            { 4, fldINT32, fldAUTOINC }, // NameEventId
            { 4, fldINT32 }, // LinkedEventId
            { 4, fldINT32 }, // MemberId
            { 4, fldBOOL }, // MemberIsFamily
        },
        sizeof(NameEventRecord))
{
}
