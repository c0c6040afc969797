#pragma once

// Indexes into the key-name table of section "Main"; the names themselves come from the
// string table (texts 10093 to 10107), never from literals.
enum class SettingKey : int {
    ShowAnniv = 0, //!< kept for the family-tree program, not used here
    ShowBday = 1, //!< kept, not used
    ShowReminder = 2, //!< kept, not used
    ShowCustom = 3, //!< kept, not used
    NumHolidays = 4, //!< kept, not used
    Holidays = 5, //!< kept, not used
    ViewType = 6, //!< kept, not used
    ShowMembers = 7, //!< kept, not used
    CustomLists = 8, //!< kept, not used
    DBPath = 9, //!< database folder relative to the program folder; default "custom"
    Size = 10, //!< kept, not used
    Launch = 11, //!< "FamilyTree" selects the Stemvale button set
    NoRem = 12, //!< stored dismissals, "%u,%d,%d,%d;" each
    SizeRem = 13, //!< window placement, "%d,%d,%d,%d,%d"
    LaunchExe = 14, //!< command line for the third button
};

inline constexpr int SettingKeyCount = 15;
