#pragma once

#include <QRect>

#include <span>

// Dialog template 102, the reminders window: its controls with their ids, kinds, texts and
// places in dialog units (x, y, width, height), in template order. The window is built from
// this table; the ids are also the controls' object names.
namespace ReminderDialogTemplate {

constexpr int Width = 376; // dialog units
constexpr int Height = 276;
constexpr int FontPointSize = 8; // "MS Sans Serif" 8 point; see DialogFont()

constexpr int Instructions = 5003;
constexpr int ProgramNamePlace = 5014;
constexpr int ButtonFramePlace = 5000;
constexpr int ColumnRule = -1; // the vertical rule has no id of its own
constexpr int ButtonsRule = 5006;
constexpr int HeaderRule = 5007;
constexpr int HiddenDefaultButton = 5015;
constexpr int HeaderPlace = 5001;
constexpr int ListBox = 5002;
constexpr int DontRemindBox = 5005;
constexpr int ListCaption = 5008;
constexpr int DetailsCaption = 5009;
constexpr int Details = 5011;
constexpr int DetailsTextBox = 5012; // created by the details label itself

enum class ControlKind {
    LeftText, //!< left-aligned static text, wrapping at words
    BlackFrame, //!< a black rectangle; here only ever a hidden place holder
    EtchedVertical, //!< an etched vertical rule
    EtchedHorizontal, //!< an etched horizontal rule
    DefaultButton, //!< a default push button
    OwnerDrawnList, //!< the owner-drawn reminder list
    CheckBox, //!< an automatic check box
};

struct TemplateControl {
    int id;
    ControlKind kind;
    const char *text;
    QRect place; // dialog units
    bool visible;
};

std::span<const TemplateControl> Controls() noexcept;
const TemplateControl &Control(int id) noexcept;

} // namespace ReminderDialogTemplate
