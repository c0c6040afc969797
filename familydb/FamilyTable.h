#pragma once

#include <string>

// The five tables of the family database that the program opens, in their open order.
enum class FamilyTable : int {
    Event = 0, //!< "_event.db": every reminder comes from here
    Family = 1, //!< "_family.db": family names of linked members
    Individual = 2, //!< "_ind.db": names of linked people
    NameEvent = 3, //!< "_nmevt.db": links between events and people or families
    Holiday = 4, //!< "_holiday.db": opened with the others and never read
};

inline constexpr int kFamilyTableCount = 5;

// The table's file name and the description that follows "Error opening File : " in the log,
// both from the string table.
std::string TableFileName(FamilyTable table);
std::string TableDescription(FamilyTable table);
