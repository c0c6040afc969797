#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Record texts arrive as Windows-1252 ("ANSI") bytes; everything the wording composes is UTF-8.
// 0x00-0x7F and 0xA0-0xFF are the Latin-1 code points; 0x80-0x9F follow the Windows table.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// U+FFFD, so that a damaged byte shows as a replacement mark instead of an invisible control.
std::string Utf8FromWindows1252(std::string_view ansi);
// The same, added to the end of `out`.
void AppendUtf8FromWindows1252(std::string &out, std::string_view ansi);

// A fixed-size text field of a packed record: up to its terminator, never past its end.
std::string Utf8FromAnsiField(const char *field, std::size_t capacity);
void AppendUtf8FromAnsiField(std::string &out, const char *field, std::size_t capacity);
