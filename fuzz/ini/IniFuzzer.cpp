// Parses arbitrary bytes as an INI file, looks a key up and sets it, and checks that the edit
// reads back and leaves a neighbouring key alone. Input: the file text, optionally followed
// by a NUL and "section\0key\0value" to use in place of Main / NoRem / a fixed value. The
// whole input is also decoded as a file's bytes, which must encode back to themselves whenever
// a write would be allowed.
#include "platform/IniEncoding.h"
#include "platform/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view Part(std::string_view &rest)
{
    const std::size_t nul = rest.find('\0');
    const std::string_view part = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return part;
}

std::string_view Trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const IniFileText file = DecodeIniFile(rest);
    if (file.writable) {
        const auto bytes = EncodeIniFile(file.text, file.encoding);
        Require(bytes.has_value() && *bytes == rest);
    }

    const std::string_view text = Part(rest);
    std::string_view section = "Main";
    std::string_view key = "NoRem";
    std::string_view value = "7,5,3,1998;";
    if (!rest.empty()) {
        section = Part(rest);
        key = Part(rest);
        value = rest;
    }

    const auto before = IniText::Find(text, section, key);
    const std::string neighbour = std::string(key) + "x";
    const auto neighbourBefore = IniText::Find(text, section, neighbour);

    const auto after = IniText::Set(text, section, key, value);
    const bool writable = IniText::IsValidSectionName(section) && IniText::IsValidKeyName(key)
        && IniText::IsValidValue(value);
    Require(after.has_value() == writable);
    if (!after)
        return 0;

    const auto readBack = IniText::Find(*after, section, key);
    Require(readBack.has_value() && *readBack == Trim(value));
    Require(IniText::Find(*after, section, neighbour) == neighbourBefore);
    // Setting the value that is already there changes nothing.
    if (before && *before == value)
        Require(*after == text);
    return 0;
}
