#pragma once

#include <array>
#include <cstddef>
#include <string>

// The month, weekday and settings-key names, loaded once from the string table at start-up.
// Each entry models a fixed 30-byte text field, so it holds at most 29 characters.
struct NameTables {
    static constexpr std::size_t EntryCapacity = 29;

    std::array<std::string, 12> months; // index 0 = January
    std::array<std::string, 7> days; // index 0 = Sunday
    std::array<std::string, 15> keys; // index = settings key index
};

// Fills the three tables from their string resources, each entry cut to EntryCapacity.
void LoadNameTables(NameTables &tables);

// The process-wide name tables; empty until start-up loads them.
NameTables &ProcessNameTables();
