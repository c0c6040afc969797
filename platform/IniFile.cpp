#include "IniFile.h"

#include "FileContents.h"
#include "IniEncoding.h"
#include "IniText.h"

#include <utility>

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
}

std::string IniFile::ReadString(std::string_view section, std::string_view key) const
{
    std::string bytes;
    if (ReadFileContents(m_path, bytes) != FileReadResult::Ok)
        return {};
    const IniFileText file = DecodeIniFile(bytes);
    const auto value = IniText::Find(file.text, section, key);
    if (!value)
        return {};
    std::string_view kept = value->substr(0, ValueBufferSize - 1);
    // A UTF-16 file's values come as UTF-8: a cut inside a character goes before it instead, so
    // that no broken character is handed on.
    if (file.encoding != IniEncoding::EightBit) {
        while (!kept.empty() && kept.size() < value->size()
            && (static_cast<unsigned char>((*value)[kept.size()]) & 0xC0) == 0x80)
            kept.remove_suffix(1);
    }
    return std::string(kept);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    std::string bytes;
    const FileReadResult read = ReadFileContents(m_path, bytes);
    // A file that exists but cannot be read is never overwritten: its keys would be lost. Nor is
    // one whose encoding a write could not keep: mixed encodings would garble it for its owner.
    if (read == FileReadResult::Failed)
        return false;
    const IniFileText file = DecodeIniFile(bytes);
    if (!file.writable)
        return false;
    const auto changed = IniText::Set(file.text, section, key, value);
    if (!changed)
        return false;
    if (read == FileReadResult::Ok && *changed == file.text)
        return true;
    const std::optional<std::string> changedBytes = EncodeIniFile(*changed, file.encoding);
    if (!changedBytes)
        return false;
    return ReplaceFileContents(m_path, *changedBytes);
}
