#include "NameTables.h"

#include "StringIds.h"
#include "StringTable.h"

#include <utility>

namespace {

template <std::size_t N> void Fill(std::array<std::string, N> &entries, int firstId)
{
    for (std::size_t i = 0; i < N; ++i) {
        std::string text = LoadString(firstId + static_cast<int>(i));
        // A 30-byte field keeps 29 bytes and its terminator. All names are ASCII, so a byte cut
        // never splits a character.
        if (text.size() > NameTables::EntryCapacity)
            text.resize(NameTables::EntryCapacity);
        entries[i] = std::move(text);
    }
}

} // namespace

void LoadNameTables(NameTables &tables)
{
    Fill(tables.months, sid::FirstMonthName);
    Fill(tables.days, sid::FirstDayName);
    Fill(tables.keys, sid::FirstKeyName);
}

NameTables &ProcessNameTables()
{
    static NameTables tables;
    return tables;
}
