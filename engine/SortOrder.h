#pragma once

// The sort orders of Paradox tables that the engine honours when it orders text. A table names
// its sort order in its header (versions 4.x and later, after the field names; versions 3.x by
// one byte); indexes on its text fields order the way a user of that table's language expects.

#include <array>
#include <cstdint>
#include <string>

namespace paradox {
class Table;
}

namespace engine {

enum class SortOrder {
    Ascii, //!< byte order of the Windows-1252 text ("ascii", and every order not known here)
    International, //!< accented letters with their base letter: "Émile" beside "Emil", "Åsa" with A
    NorwegianDanish, //!< as International, but Æ, Ø, Å (and Ä, Ö with them) follow Z in that order
    SwedishFinnish, //!< as International, but Å, Ä, Ö (and Æ, Ø with them) follow Z in that order
};

// The sort order a header names: its name when it has one ("intl", "ANSIINTL", "nordan", ...,
// compared without regard to case), else its sort-order byte.
SortOrder SortOrderFromHeader(const std::string &name, uint8_t byte);
SortOrder TableSortOrder(const paradox::Table &table);

// The first-level weight of each Windows-1252 byte under an order other than Ascii: letters
// weigh as their base letter without case, every other byte as its case fold. Texts that are
// equal in these weights are ordered by their bytes (case-folded or not) as a second level.
const std::array<uint16_t, 256> &PrimaryWeights(SortOrder order);

} // namespace engine
