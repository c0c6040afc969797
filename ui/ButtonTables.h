#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// One record of a picture-button table, laid out like the window system's toolbar button
// record: image index, command id, state, style, two reserved bytes, data, string id.
struct ButtonRecord {
    int32_t image;
    int32_t command;
    uint8_t state;
    uint8_t style;
    uint8_t reserved[2];
    intptr_t data;
    intptr_t stringId;
};

namespace buttons {

constexpr uint8_t StateEnabled = 4;
constexpr uint8_t StyleButton = 0;
constexpr uint8_t StyleSeparator = 1;

// Commands of the main window.
constexpr int StartFamilyTree = 10082;
constexpr int Exit = 10083;
constexpr int StartCardloft = 10084;
constexpr int Help = 10085;
constexpr int StartStemvale = 10086;

constexpr int CardloftBitmap = 143;
constexpr int StemvaleBitmap = 163;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 22;

constexpr ButtonRecord Record(int32_t image, int32_t command)
{
    return ButtonRecord { image, command, StateEnabled, StyleButton, { 0, 0 }, 0, command };
}

// Table A, with bitmap 143: the third button starts Cardloft.
inline constexpr std::array<ButtonRecord, 4> CardloftTable { Record(0, StartFamilyTree), Record(1, Exit),
    Record(2, StartCardloft), Record(3, Help) };
// Table B, with bitmap 163: the third button starts Stemvale.
inline constexpr std::array<ButtonRecord, 4> StemvaleTable { Record(0, StartFamilyTree), Record(1, Exit),
    Record(2, StartStemvale), Record(3, Help) };

} // namespace buttons

// The buttons the window shows and the bitmap their pictures come from.
struct ButtonSet {
    int bitmap;
    std::span<const ButtonRecord> records;
};

// The Stemvale set when the "Launch" setting is exactly `familyTreeWord` ("FamilyTree"; letter
// case counts), the Cardloft set otherwise.
ButtonSet ChooseButtonSet(std::string_view launch, std::string_view familyTreeWord) noexcept;
