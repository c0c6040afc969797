/*
 * Reads and writes single INI values, going to the disk on every call and keeping no text in
 * between. A write changes the whole text in memory, then replaces the file.
 */
#include "IniFile.h"

#include "FileContents.h"
#include "IniText.h"

#include <utility>

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
}

std::string IniFile::ReadString(std::string_view section, std::string_view key) const
{
    std::string text;
    if (ReadFileContents(m_path, text) != FileReadResult::Ok)
        return {};
    const auto value = IniText::Find(text, section, key);
    if (!value)
        return {};
    // Longer values are cut without notice, one short of the buffer size.
    return std::string(value->substr(0, ValueBufferSize - 1));
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    std::string text;
    const FileReadResult read = ReadFileContents(m_path, text);
    // A file that exists but cannot be read is never overwritten: its keys would be lost.
    if (read == FileReadResult::Failed)
        return false;
    const auto changed = IniText::Set(text, section, key, value);
    if (!changed)
        return false;
    // Storing the value already there succeeds without touching the file.
    if (read == FileReadResult::Ok && *changed == text)
        return true;
    return ReplaceFileContents(m_path, *changed);
}
