#pragma once

#include "ButtonRecord.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

// The main window's two button sets: start the family-tree program, exit, the companion program
// of the set, help. Both show their pictures from a wide bitmap of their own.
namespace command {
inline constexpr int StartFamilyTree = 10082;
inline constexpr int Exit = 10083;
inline constexpr int StartCardloft = 10084;
inline constexpr int Help = 10085;
inline constexpr int StartStemvale = 10086;
} // namespace command

inline constexpr ButtonRecord PlainButton(int image, int commandId)
{
    return { image, commandId, ButtonStateEnabled, ButtonStylePlain, { 0, 0 }, 0, commandId };
}

inline constexpr std::array<ButtonRecord, 4> CardloftButtons = {
    PlainButton(0, command::StartFamilyTree),
    PlainButton(1, command::Exit),
    PlainButton(2, command::StartCardloft),
    PlainButton(3, command::Help),
};
inline constexpr std::array<ButtonRecord, 4> StemvaleButtons = {
    PlainButton(0, command::StartFamilyTree),
    PlainButton(1, command::Exit),
    PlainButton(2, command::StartStemvale),
    PlainButton(3, command::Help),
};

// What each button's picture says, with the key that clicks it from anywhere in the window.
inline constexpr std::pair<int, const char *> ButtonLabels[] = {
    { command::StartFamilyTree, "Start Kinloom (Alt+K)" },
    { command::Exit, "Exit Valmor Zizoridev (Alt+X)" },
    { command::StartCardloft, "Start Cardloft (Alt+C)" },
    { command::StartStemvale, "Start Stemvale (Alt+C)" },
    { command::Help, "Help (F1)" },
};

inline constexpr int CardloftPicture = 143;
inline constexpr int StemvalePicture = 163;
inline constexpr int ButtonPictureWidth = 160;
inline constexpr int ButtonPictureHeight = 22;

struct ButtonSet {
    std::span<const ButtonRecord> table;
    int picture = 0; //!< bitmap number of the button pictures
};

// The Stemvale set when the setting "Launch" is exactly `stemvaleWord` (text 10038, compared
// with case), the Cardloft set otherwise.
inline ButtonSet ChooseButtonSet(std::string_view launch, std::string_view stemvaleWord)
{
    if (launch == stemvaleWord)
        return { StemvaleButtons, StemvalePicture };
    return { CardloftButtons, CardloftPicture };
}
