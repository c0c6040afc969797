#pragma once

#include <cstddef>
#include <string_view>

// Blanks that surround INI and registry names and values (a line's own break is not among them).
inline constexpr std::string_view LineBlanks = " \t\r\v\f";
// The C locale's white space, which a registry folder list is trimmed of.
inline constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

// `s` without the characters of `set` at either end.
constexpr std::string_view Trim(std::string_view s, std::string_view set = LineBlanks) noexcept
{
    const std::size_t first = s.find_first_not_of(set);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(set);
    return s.substr(first, last - first + 1);
}

// `s` without the characters of `set` at its start.
constexpr std::string_view TrimLeft(std::string_view s, std::string_view set = LineBlanks) noexcept
{
    const std::size_t first = s.find_first_not_of(set);
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}
