#include "HelpTables.h"

#include <array>

namespace {

// Context numbers of the maker's dialogs are 1342177280 and up; their topics are in vkl.hlp.
constexpr std::array SystemInfoTable = std::to_array<HelpTableEntry>({
    { 8, 1342177338 }, // "Close"
    { 100, 1342177339 }, // category combo box
    { 101, 1342177340 }, // list
    { 102, 1342177341 }, // "&Save..."
});

constexpr std::array NoticesTable = std::to_array<HelpTableEntry>({
    { 100, 1342177292 }, // text box
});

struct DialogHelpTable {
    int dialogId;
    std::span<const HelpTableEntry> table;
};

constexpr std::array Tables = std::to_array<DialogHelpTable>({
    { 20576, SystemInfoTable },
    { 20515, NoticesTable },
});

} // namespace

std::optional<std::span<const HelpTableEntry>> UtlFindHelpTable(int dialogId)
{
    for (const DialogHelpTable &entry : Tables) {
        if (entry.dialogId == dialogId)
            return entry.table;
    }
    return std::nullopt;
}

std::optional<HelpContext> UtlHelpContextOf(std::span<const HelpTableEntry> table, int controlId)
{
    if (controlId <= 0)
        return std::nullopt;
    for (const HelpTableEntry &entry : table) {
        if (entry.controlId == static_cast<std::uint32_t>(controlId))
            return entry.context;
    }
    return std::nullopt;
}
