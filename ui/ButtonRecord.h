#pragma once

#include <cstdint>

// One entry of a picture-button table, laid out as the toolbar button record the button tables
// were written for: image index, command id, state, style, two reserved bytes, data, string id.
// The button column reads only the command id and the style.
struct ButtonRecord {
    int iBitmap = 0; //!< not used: buttons take their pictures in their order among the buttons
    int idCommand = 0; //!< the command sent when the button is clicked
    std::uint8_t fsState = 0;
    std::uint8_t fsStyle = 0; //!< ButtonStyleSeparator makes the record a separator
    std::uint8_t bReserved[2] = { 0, 0 };
    std::intptr_t dwData = 0;
    std::intptr_t iString = 0;
};

inline constexpr std::uint8_t ButtonStateEnabled = 4;
inline constexpr std::uint8_t ButtonStylePlain = 0;
inline constexpr std::uint8_t ButtonStyleSeparator = 1;
