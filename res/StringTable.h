#pragma once

#include "res/StringIds.h"

#include <span>
#include <string>
#include <string_view>

// One string resource: its number and its text.
struct StringEntry {
    int id;
    std::string_view text;
};

// The longest text the resource loader hands out; longer texts are cut.
constexpr std::size_t MaxStringLength = 255;

// The text of a string resource: empty for an unknown id, at most MaxStringLength characters.
std::string LoadString(int id);
// The same text in place, for a caller that only appends it: no copy for each use.
std::string_view LoadStringView(int id) noexcept;

// Every string resource, sorted by id, each id once.
std::span<const StringEntry> StringTableEntries() noexcept;
