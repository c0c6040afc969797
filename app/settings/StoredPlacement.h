#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class SettingsFile;

// The main window's placement as the key "SizeRem" stores it: the normal (restored)
// rectangle's left, top, right and bottom in screen pixels and a state, "%d,%d,%d,%d,%d".
struct StoredPlacement {
    enum class State : int {
        Normal = 0, //!< any stored state other than 1 and -1, or none
        Maximised = 1, //!< stored as 1
        Minimised = -1, //!< stored as -1
    };

    // The size the window gets when the stored value is not usable.
    static constexpr int DefaultWidth = 700;
    static constexpr int DefaultHeight = 494;

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    State state = State::Normal;
    // False when the value gives no size of its own: fewer than four fields, a width or
    // height below 1, or a number that does not fit in 32 bits. The window then takes
    // DefaultWidth by DefaultHeight where its template puts it.
    bool usable = false;

    // right - left and bottom - top; both fit an int32_t whenever `usable` is set.
    int32_t Width() const noexcept { return usable ? right - left : DefaultWidth; }
    int32_t Height() const noexcept { return usable ? bottom - top : DefaultHeight; }

    friend bool operator==(const StoredPlacement &, const StoredPlacement &) = default;
};

// Splits the value at commas into left, top, right, bottom and, after a fourth comma, the
// state; each field is read as atoi reads it (junk reads as 0).
StoredPlacement ParseSizeRem(std::string_view text) noexcept;

// "%d,%d,%d,%d,%d" of the four edges and the state (1, -1 or 0).
std::string FormatSizeRem(const StoredPlacement &placement);

// Reads "SizeRem" from the settings file.
StoredPlacement LoadPlacement(const SettingsFile &settings);

// Writes the placement to "SizeRem". Returns the write's result, which the program does not
// report.
bool SavePlacement(SettingsFile &settings, const StoredPlacement &placement);
