#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills a format text from the string table: each "%s" or "%d" takes the next argument (already
// turned into text) and "%%" gives "%". Placeholders beyond the arguments stay empty, surplus
// arguments are ignored and any other "%" sequence is copied as it stands, so a table text can
// never read past what the caller supplied.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args = {});
// The same, added to the end of `out`: a text composed of many pieces needs no string for each.
void AppendFormatText(
    std::string &out, std::string_view format, std::initializer_list<std::string_view> args = {});
