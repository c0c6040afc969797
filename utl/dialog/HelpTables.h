#pragma once

#include "help/HelpTopic.h"

#include <cstdint>
#include <optional>
#include <span>

// One pair of a dialog's help table: a control id and the help topic that explains the control.
struct HelpTableEntry {
    std::uint32_t controlId;
    HelpContext context;
};

// The dialogs' help tables, compiled into the program: dialog 20576 (system information) and
// 20515 (notices). nullopt for a dialog without one.
std::optional<std::span<const HelpTableEntry>> UtlFindHelpTable(int dialogId);

// The topic of `controlId` in `table`; nullopt when the table does not list the control.
std::optional<HelpContext> UtlHelpContextOf(std::span<const HelpTableEntry> table, int controlId);
