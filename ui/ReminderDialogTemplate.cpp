/*
 * Holds the controls of the reminders window in one constant table, which Controls hands out whole
 * and Control searches by id.
 */
#include "ReminderDialogTemplate.h"

#include <array>
#include <cstdlib>

namespace ReminderDialogTemplate {

namespace {

    using enum ControlKind;

    // The array size must follow the number of rows: one row too many does not compile, while one
    // too few leaves a zeroed control at the end. Ids must stay unique, because Control returns
    // the first match. Places are x, y, width and height, so the list box, at 111 and 256 wide,
    // ends at 367, inside the dialog's width of 376.
    constexpr std::array<TemplateControl, 13> controlTable { {
        { Instructions, LeftText, "Click on a reminder to see its details in the Details box.",
            QRect(10, 29, 90, 119), true },
        { ProgramNamePlace, BlackFrame, "", QRect(10, 7, 91, 14), false },
        { ButtonFramePlace, BlackFrame, "", QRect(10, 182, 87, 81), true },
        { ColumnRule, EtchedVertical, "", QRect(101, 29, 1, 244), true },
        { ButtonsRule, EtchedHorizontal, "", QRect(9, 174, 89, 1), true },
        { HeaderRule, EtchedHorizontal, "", QRect(10, 24, 359, 1), true },
        { HiddenDefaultButton, DefaultButton, "Button1", QRect(31, 153, 42, 12), false },
        { HeaderPlace, BlackFrame, "", QRect(110, 7, 256, 14), true },
        { ListBox, OwnerDrawnList, "", QRect(111, 39, 256, 71), true },
        { DontRemindBox, CheckBox, "Don't remind me again", QRect(111, 260, 83, 9), true },
        { ListCaption, LeftText, "Today's Zizoridev Are :", QRect(111, 28, 82, 9), true },
        { DetailsCaption, LeftText, "Details :", QRect(112, 113, 33, 8), true },
        { Details, LeftText, "Static", QRect(112, 125, 253, 127), true },
    } };

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const TemplateControl> Controls() noexcept { return controlTable; }

const TemplateControl &Control(int id) noexcept
{
    for (const TemplateControl &control : controlTable) {
        if (control.id == id)
            return control;
    }
    // Every caller names an id of the table; anything else is a programming error.
    std::abort();
}

} // namespace ReminderDialogTemplate
