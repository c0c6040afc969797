/*
 * Turns a table's number into its file name or description by way of string table identifiers,
 * loading the text anew on each call.
 */
#include "FamilyTable.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <array>

namespace {

struct TableTexts {
    int fileName;
    int description;
};

// In the open order of FamilyTable.
constexpr std::array<TableTexts, kFamilyTableCount> kTexts { {
    { sid::EventTableFile, sid::EventTableDescription },
    { sid::FamilyTableFile, sid::FamilyTableDescription },
    { sid::IndividualTableFile, sid::IndividualTableDescription },
    { sid::NameEventTableFile, sid::NameEventTableDescription },
    { sid::HolidayTableFile, sid::HolidayTableDescription },
} };

} // namespace

std::string TableFileName(FamilyTable table)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge index and 5 equals
    // the size, so either gives an empty string.
    const auto i = static_cast<std::size_t>(table);
    return i < kTexts.size() ? LoadString(kTexts[i].fileName) : std::string();
}

std::string TableDescription(FamilyTable table)
{
    const auto i = static_cast<std::size_t>(table);
    return i < kTexts.size() ? LoadString(kTexts[i].description) : std::string();
}
