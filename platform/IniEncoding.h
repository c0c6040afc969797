#pragma once

#include <optional>
#include <string>
#include <string_view>

// How an INI file's bytes are stored, so that a write can put them back the same way. Windows
// programs write INI files in their 8-bit code page, or in UTF-16 with a byte-order mark; a
// UTF-8 file with a mark is 8-bit text here (IniText passes over the mark).
enum class IniEncoding {
    EightBit, //!< the bytes are the text
    Utf16LittleEndian, //!< FF FE, then UTF-16LE
    Utf16BigEndian, //!< FE FF, then UTF-16BE
};

// A file's text as IniText reads and edits it: 8-bit bytes as they are, UTF-16 as UTF-8.
struct IniFileText {
    std::string text;
    IniEncoding encoding = IniEncoding::EightBit;
    // False when a write could not keep the file's encoding: UTF-16 that does not decode (its
    // text is then empty), or NUL bytes without a mark (UTF-16 without one, most likely).
    bool writable = true;
};

IniFileText DecodeIniFile(std::string_view bytes);

// The bytes of `text` in `encoding`, mark included; nullopt when the text cannot be stored so
// (invalid UTF-8 for a UTF-16 file).
std::optional<std::string> EncodeIniFile(std::string_view text, IniEncoding encoding);
