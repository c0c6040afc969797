#include "IniFile.h"

#include "FileContents.h"
#include "IniEncoding.h"
#include "IniText.h"
#include "SharedFileUpdate.h"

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
    // The edit is applied to the file as it is under the lock, so that a key another writer put
    // there meanwhile stays. A file that exists but cannot be read is never overwritten (its keys
    // would be lost), nor one whose encoding a write could not keep: mixed encodings would garble
    // it for its owner.
    const auto setKey = [&](FileReadResult, const std::string &bytes) -> std::optional<std::string> {
        const IniFileText file = DecodeIniFile(bytes);
        if (!file.writable)
            return std::nullopt;
        const auto changed = IniText::Set(file.text, section, key, value);
        if (!changed)
            return std::nullopt;
        if (*changed == file.text && !bytes.empty())
            return bytes;
        return EncodeIniFile(*changed, file.encoding);
    };
    const SharedFileUpdate update = UpdateSharedFile(m_path, setKey);
    return update == SharedFileUpdate::Written || update == SharedFileUpdate::Unchanged;
}
