#include "EventTableReader.h"

#include "reminder/TableDate.h"

namespace {

constexpr uint16_t kDate = sizeof(TableDate);

// The 21 fields of an EventRecord. The unused ones need only keep their width, since later
// fields are found by position.
std::vector<ExpectedField> EventLayout()
{
    return {
        { 4, fldINT32, fldAUTOINC }, // EventId
        { 61, fldZSTRING }, // Title
        { 2, fldINT16 }, // EventType
        { kDate, fldDATE }, // EventDate
        { 256, fldZSTRING }, // Note
        { 4, fldUNKNOWN }, // flag
        { 4, fldBOOL }, // RemindOn
        { 2, fldINT16 }, // RemindUnit
        { kDate, fldDATE }, // FallbackDate
        { 2, fldINT16 }, // RemindCount
        { 2, fldINT16 }, // RepeatKind
        { 2, fldINT16 }, // EndKind
        { 2, fldINT16 }, // EndUnit
        { 2, fldINT16 }, // EndCount
        { kDate, fldDATE }, // EndDate
        { 2, fldINT16 }, // WeekDay
        { 2, fldUNKNOWN }, { 2, fldUNKNOWN }, { 2, fldUNKNOWN }, { 2, fldINT16 }, // WeekNumber
        { 4, fldUNKNOWN }, // field 21
    };
}

} // namespace

EventTableReader::EventTableReader()
    : TableReader(FamilyTable::Event, kFieldBase, false, EventLayout(), sizeof(EventRecord))
{
}
