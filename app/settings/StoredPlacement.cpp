#include "StoredPlacement.h"

#include "SettingKey.h"
#include "SettingsFile.h"
#include "StoredNumber.h"

#include <array>
#include <limits>

StoredPlacement ParseSizeRem(std::string_view text) noexcept
{
    StoredPlacement placement;
    std::array<int64_t, 4> edges {};
    bool overflowed = false;
    bool hasState = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t comma = text.find(',');
        // The bottom edge may be the last field; the others need a comma after them.
        if (comma == std::string_view::npos && i < 3)
            return placement;
        bool fieldOverflowed = false;
        edges[i] = ReadStoredInt64(text.substr(0, comma), fieldOverflowed);
        overflowed = overflowed || fieldOverflowed;
        hasState = comma != std::string_view::npos;
        text = hasState ? text.substr(comma + 1) : std::string_view();
    }
    // After the fourth comma: the state. A value the program did not write may carry more
    // commas; atoi stops at the first of them.
    if (hasState) {
        bool stateOverflowed = false;
        const int64_t state = ReadStoredInt64(text, stateOverflowed);
        if (state == 1)
            placement.state = StoredPlacement::State::Maximised;
        else if (state == -1)
            placement.state = StoredPlacement::State::Minimised;
    }

    constexpr int64_t Min = std::numeric_limits<int32_t>::min();
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    for (const int64_t edge : edges) {
        if (edge < Min || edge > Max)
            overflowed = true;
    }
    if (overflowed)
        return placement;
    placement.left = static_cast<int32_t>(edges[0]);
    placement.top = static_cast<int32_t>(edges[1]);
    placement.right = static_cast<int32_t>(edges[2]);
    placement.bottom = static_cast<int32_t>(edges[3]);
    // Computed in 64 bits: two far-apart 32-bit edges would overflow an int subtraction.
    const int64_t width = edges[2] - edges[0];
    const int64_t height = edges[3] - edges[1];
    placement.usable = width >= 1 && height >= 1 && width <= Max && height <= Max;
    return placement;
}

std::string FormatSizeRem(const StoredPlacement &placement)
{
    std::string text;
    text += std::to_string(placement.left);
    text += ',';
    text += std::to_string(placement.top);
    text += ',';
    text += std::to_string(placement.right);
    text += ',';
    text += std::to_string(placement.bottom);
    text += ',';
    text += std::to_string(static_cast<int>(placement.state));
    return text;
}

StoredPlacement LoadPlacement(const SettingsFile &settings)
{
    return ParseSizeRem(settings.GetMainSetting(SettingKey::SizeRem));
}

bool SavePlacement(SettingsFile &settings, const StoredPlacement &placement)
{
    return settings.PutMainSetting(SettingKey::SizeRem, FormatSizeRem(placement));
}
