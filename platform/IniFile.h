#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One INI file on disk, read and written key by key as the Windows profile calls do
// (GetPrivateProfileString, WritePrivateProfileString); the rules of the text are IniText's.
// 8-bit files (UTF-8 with a mark among them) and UTF-16 files with a mark are read, and written
// back in their own encoding (IniEncoding); values of a UTF-16 file come and go as UTF-8.
// Nothing is cached: every call opens the file afresh, because the family-tree program may
// change it between two calls.
class IniFile {
public:
    // Values are read through a buffer of this many characters, terminator included.
    static constexpr std::size_t ValueBufferSize = 4096;

    explicit IniFile(std::string path);

    const std::string &Path() const noexcept { return m_path; }

    // The value, trimmed and cut to ValueBufferSize - 1 bytes (for a UTF-16 file, before the
    // character that the cut would split); empty when the file, the
    // section or the key is missing, or the path is a folder or cannot be read.
    std::string ReadString(std::string_view section, std::string_view key) const;

    // Sets one key, creating the file, the section or the key when missing, and keeps every
    // other byte of the file, as it is when the write is made: the key is set under the file's
    // lock in a fresh read, and the file replaced atomically or, where only that keeps its owner,
    // group and mode, in place (UpdateSharedFile). False, with the file left as it was, when it
    // cannot be read or written, when other writers kept changing it under every attempt, when its encoding
    // could not be kept (UTF-16 that does not decode, NUL bytes without a mark, a value that is not UTF-8 for
    // a UTF-16 file), or when a name or the value cannot be written on one line (a value holding a line break
    // is refused, not split).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string m_path;
};
