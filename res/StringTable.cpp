/*
 * Maps numeric ids to fixed texts held in one table that is built and checked at compile time. A
 * lookup first tries a direct index covering the low ids and falls back to a binary search for the
 * rest, and both paths give an empty text for an id that has no entry. The views handed out point
 * at the table's own literals, so they stay valid for the whole run, while LoadString makes a copy
 * that the caller owns.
 */
#include "StringTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Sorted by id; the static_assert below keeps it that way, so the lookup can be a binary search.
// Ids 10200 and up are this program's own (see StringIds.h).
constexpr std::array kStrings = std::to_array<StringEntry>({
    { 10011, "vkl.INI" },
    { 10012, "vkl.hlp" },
    { 10013, "January" },
    { 10014, "February" },
    { 10015, "March" },
    { 10016, "April" },
    { 10017, "May" },
    { 10018, "June" },
    { 10019, "July" },
    { 10020, "August" },
    { 10021, "September" },
    { 10022, "October" },
    { 10023, "November" },
    { 10024, "December" },
    { 10025, "Sunday" },
    { 10026, "Monday" },
    { 10027, "Tuesday" },
    { 10028, "Wednesday" },
    { 10029, "Thursday" },
    { 10030, "Friday" },
    { 10031, "Saturday" },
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
    { 10093, "ShowAnniv" },
    { 10094, "ShowBday" },
    { 10095, "ShowReminder" },
    { 10096, "ShowCustom" },
    { 10097, "NumHolidays" },
    { 10098, "Holidays" },
    { 10099, "ViewType" },
    { 10100, "ShowMembers" },
    { 10101, "CustomLists" },
    { 10102, "DBPath" },
    { 10103, "Size" },
    { 10104, "Launch" },
    { 10105, "NoRem" },
    { 10106, "SizeRem" },
    { 10107, "LaunchExe" },
    { 10109, "Version 1.00.076" },
    // 10110 (build line) is deliberately absent.
    { 10200, "_event.db" },
    { 10201, " : Event Table" },
    { 10202, "_family.db" },
    { 10203, " : Family Table" },
    { 10204, "_ind.db" },
    { 10205, " : Individual.db" },
    { 10206, "_nmevt.db" },
    { 10207, " : Name Event table" },
    { 10208, "_holiday.db" },
    { 10209, " : Holday table" },
    { 10210, "custom" },
    { 10211, "temprem" },
    { 10212, "vkllog.txt" },
    { 10213, "Main" },
    { 10300, "Repeats yearly on the last %s in %s" },
    { 10301, "Repeats on the last %s of every month" },
    { 10302, "Repeats on the last day of every month" },
    { 20648, "Valmor" },
    { 20775,
        "Could not open %s.\n\nPlease check Key: \"HKEY_LOCAL_MACHINE\\%s\"  Value: \"%s\"  in the "
        "Registry." },
    { 20776, "Key: \"HKEY_LOCAL_MACHINE\\%s\"  Value: \"%s\"  not found in the Registry." },
    { 20784, "Arial" },
    // 20785 (expected box name) is deliberately absent.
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
});

// Compares each entry with the one before it, hence the start at 1. Equal ids fail as well as
// descending ones: with a duplicate, the binary search would find the first entry but the dense
// index would keep the last.
constexpr bool StrictlySorted()
{
    for (std::size_t i = 1; i < kStrings.size(); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    }
    return true;
}
static_assert(StrictlySorted(), "string table ids must be sorted and unique");

// Checks the length of each text during compilation, so an overlong one stops the build instead of
// being cut when it is loaded.
constexpr bool WithinLoaderLimit()
{
    for (const StringEntry &e : kStrings) {
        if (e.text.size() > MaxStringLength)
            return false;
    }
    return true;
}
static_assert(WithinLoaderLimit(), "a string resource holds at most 255 characters");

// The wording asks for a few texts many times a row; their ids lie in one narrow range, looked
// up by index instead of a search: the place of each id in kStrings, -1 for an absent one.
constexpr int kDenseFirst = 10000;
// Covers ids 10000 to 10399, which takes in the program's own range up to 10302. An id added from
// 10400 on still works, but is found by the search.
constexpr int kDenseCount = 400;
// Built from kStrings at compile time, so a new table entry is indexed without further work. For
// example, 10013 is the third entry, so slot 13 holds place 2.
constexpr std::array<int16_t, kDenseCount> kDensePlace = [] {
    std::array<int16_t, kDenseCount> place {};
    // Zero is a real place, that of the first entry, so unused slots need a negative mark.
    place.fill(-1);
    for (std::size_t i = 0; i < kStrings.size(); ++i) {
        // Ids outside the range must be skipped here, since their difference from kDenseFirst
        // would index past the array.
        if (kStrings[i].id >= kDenseFirst && kStrings[i].id < kDenseFirst + kDenseCount)
            place[static_cast<std::size_t>(kStrings[i].id - kDenseFirst)] = static_cast<int16_t>(i);
    }
    return place;
}();

} // namespace

// An absent id and an entry with an empty text look the same to the caller.
std::string_view LoadStringView(int id) noexcept
{
    if (id >= kDenseFirst && id < kDenseFirst + kDenseCount) {
        const int16_t place = kDensePlace[static_cast<std::size_t>(id - kDenseFirst)];
        // For 10110 the slot holds -1 and the result is empty. The sign has to be tested before
        // the cast, which would turn -1 into a huge index.
        return place < 0 ? std::string_view()
                         : kStrings[static_cast<std::size_t>(place)].text.substr(0, MaxStringLength);
    }
    // Finds the first entry whose id is not below the one asked for, which relies on the table
    // being sorted.
    const auto it = std::lower_bound(
        kStrings.begin(), kStrings.end(), id, [](const StringEntry &e, int key) { return e.id < key; });
    // The end test comes first because end must not be dereferenced. Asking for 20785 lands on
    // 20786, so the id comparison is what turns a gap into an empty result.
    if (it == kStrings.end() || it->id != id)
        return {};
    return it->text.substr(0, MaxStringLength);
}

std::string LoadString(int id) { return std::string(LoadStringView(id)); }

std::span<const StringEntry> StringTableEntries() noexcept { return kStrings; }
