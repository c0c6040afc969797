/*
 * Checks the string table and the name tables built from it. One test walks the stored entries for
 * consistency, a second compares chosen ids with texts written out here, and a third asks for ids
 * that have no text. The name table tests load months, days and settings keys and compare them by
 * position, then check that the process-wide tables are a single object.
 */
#include "res/StringTable.h"
#include "res/NameTables.h"
#include "res/StringIds.h"

#include <gtest/gtest.h>

#include <set>

TEST(StringTable, IdsAreUniqueAndEveryTextLoadsAsStored)
{
    // Ids met so far. insert reports false in its second member for an id already present, which
    // is how a duplicate shows up; the loop then goes on, so one run lists every bad entry.
    std::set<int> seen;
    for (const StringEntry &entry : StringTableEntries()) {
        EXPECT_TRUE(seen.insert(entry.id).second) << "duplicate id " << entry.id;
        EXPECT_LE(entry.text.size(), MaxStringLength) << entry.id;
        EXPECT_FALSE(entry.text.empty()) << entry.id;
        // Looks the text up by id and compares it with the entry itself, so this proves the lookup
        // but not the wording. The sample test below covers the wording.
        EXPECT_EQ(LoadString(entry.id), entry.text) << entry.id;
    }
}

TEST(StringTable, TextsTheProgramShowsReadAsWritten)
{
    struct Sample {
        int id;
        const char *text;
    };
    // Texts are compared character for character, including spelling, leading spaces and format
    // marks such as %s, so a change to one of these entries in the table needs the same change
    // here. Backslashes are doubled for C++ only: "\\vkl.exe" stands for a text with one
    // backslash.
    const Sample samples[] = {
        { 10011, "vkl.INI" },
        { 10012, "vkl.hlp" },
        { 10032, "libidapi32.so" },
        { 10033, "Software\\Borland\\Database Engine" },
        { 10034, "Unable to Load libidapi32.so" },
        { 10035, "DLLPATH" },
        { 10036, "Valmor Kinloom" },
        { 10037, "&About Valmor Zizoridev..." },
        { 10038, "FamilyTree" },
        { 10039, "Humanist 521 Bold Condensed BT" },
        { 10040, "Today is %s %s %s, %s" },
        { 10041, "ZIZORIDEV" },
        { 10042, "\\vkl.exe" },
        { 10043, "Cardloft.exe" },
        { 10044, "ValmorFtm.exe" },
        { 10045, "Error Closing File" },
        { 10046, "Error opening File : " },
        { 10048, "st" },
        { 10049, "th" },
        { 10050, "nd" },
        { 10051, "rd" },
        { 10052, " Anniversary" },
        { 10053, " Birthday" },
        { 10054, " Family, " },
        { 10055, "Remind me %d weeks in advance" },
        { 10056, "Remind me %d week in advance" },
        { 10057, "Remind me %d days in advance" },
        { 10058, "Remind me %d day in advance" },
        { 10059, "No Reminder Set" },
        { 10060, "Does Not Repeat" },
        { 10061, "Repeats yearly on the %s of %s" },
        { 10062, "Repeats yearly on the %s %s in %s" },
        { 10063, "Repeats on the %s of every month" },
        { 10064, "Repeats on the %s %s of every month" },
        { 10065, "Repeats every %s" },
        { 10066, "Repeats every other %s" },
        { 10074, "Valmor Kinloom Zizoridev" },
        { 10078, "Error Opening Kinloom Database" },
        { 10079, "Error retrieving Table properties" },
        { 10080, "Error retrieving Field Desciptions" },
        { 10090, "Unable to Open database Directory : " },
        { 10092, "Don't forget: " },
        { 10109, "Version 1.00.076" },
        { 20648, "Valmor" },
        { 20775,
            "Could not open %s.\n\nPlease check Key: \"HKEY_LOCAL_MACHINE\\%s\"  Value: \"%s\"  in the "
            "Registry." },
        { 20776, "Key: \"HKEY_LOCAL_MACHINE\\%s\"  Value: \"%s\"  not found in the Registry." },
        { 20784, "Arial" },
        { 20786, "Copyright Text" },
        { 20787, "Page: #p" },
        { 20788, "%s - %s" },
        { 20789, "License" },
        { 20919, "System" },
        { 20920, "Display" },
        { 20921, "Printing" },
        { 20922, "Valmor EXEs & DLLs" },
        { 20923, "System DLLs" },
        { 20971, "System info was saved to %s." },
        { 20972, "Unable to save system info to %s." },
        // The program's own range.
        { sid::EventTableFile, "_event.db" },
        { sid::EventTableDescription, " : Event Table" },
        { sid::FamilyTableFile, "_family.db" },
        { sid::FamilyTableDescription, " : Family Table" },
        { sid::IndividualTableFile, "_ind.db" },
        { sid::IndividualTableDescription, " : Individual.db" },
        { sid::NameEventTableFile, "_nmevt.db" },
        { sid::NameEventTableDescription, " : Name Event table" },
        { sid::HolidayTableFile, "_holiday.db" },
        { sid::HolidayTableDescription, " : Holday table" },
        { sid::DefaultDatabaseFolder, "custom" },
        { sid::EnginePrivateDir, "temprem" },
        { sid::ErrorLogFileName, "vkllog.txt" },
        { sid::SettingsSection, "Main" },
    };
    for (const Sample &s : samples)
        EXPECT_EQ(LoadString(s.id), s.text) << s.id;
}

// An unknown id yields an empty string rather than an error. The ids tried include zero, a
// negative one and 10047, which sits between the defined 10046 and 10048. As stored texts may not
// be empty, an empty result can't be confused with a real entry.
TEST(StringTable, MissingIdsAreEmpty)
{
    // 10110 and 20785 are named as ids the program does not define.
    for (int id : { 0, -1, 9999, 10010, 10047, 10110, 10399, 10400, 20785, 99999 })
        EXPECT_EQ(LoadString(id), "") << id;
}

TEST(NameTables, LoadFromTheirRanges)
{
    // A local object, so this test does not depend on whether the process-wide tables were loaded
    // before.
    NameTables tables;
    LoadNameTables(tables);
    const std::array<const char *, 12> months = { "January", "February", "March", "April", "May", "June",
        "July", "August", "September", "October", "November", "December" };
    // Sunday is index 0, the same numbering as tm_wday in the C library.
    const std::array<const char *, 7> days
        = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
    // The position matters as much as the text: a key moved to another index fails even if all the
    // names are still there.
    const std::array<const char *, 15> keys
        = { "ShowAnniv", "ShowBday", "ShowReminder", "ShowCustom", "NumHolidays", "Holidays", "ViewType",
              "ShowMembers", "CustomLists", "DBPath", "Size", "Launch", "NoRem", "SizeRem", "LaunchExe" };
    for (std::size_t i = 0; i < months.size(); ++i)
        EXPECT_EQ(tables.months[i], months[i]);
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(tables.days[i], days[i]);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(tables.keys[i], keys[i]);
    // Goes over all the keys held by the table, not just the expected ones; a length equal to
    // EntryCapacity still passes.
    for (const auto &k : tables.keys)
        EXPECT_LE(k.size(), NameTables::EntryCapacity);
}

TEST(NameTables, ProcessTablesAreOneObject)
{
    // Loaded through one reference and read through a fresh call, so a function that returned a
    // new or separate object would fail on the address or on the text. Index 6 is the last day,
    // Saturday.
    NameTables &a = ProcessNameTables();
    LoadNameTables(a);
    EXPECT_EQ(&a, &ProcessNameTables());
    EXPECT_EQ(ProcessNameTables().days[6], "Saturday");
}
