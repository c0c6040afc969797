/*
 * Maps a key index to its name and hands that to a new IniFile for each access, so no file content
 * is held here.
 */
#include "SettingsFile.h"

#include "platform/IniFile.h"

#include <utility>

SettingsFile::SettingsFile(std::string path, KeyNames keyNames)
    : m_path(std::move(path))
    , m_keyNames(std::move(keyNames))
{
}

std::string_view SettingsFile::KeyName(int index) const noexcept
{
    // Must come before the cast: -1 as a size_t would index far past the array.
    if (index < 0 || index >= SettingKeyCount)
        return {};
    return m_keyNames[static_cast<std::size_t>(index)];
}

std::string SettingsFile::GetMainSetting(int index) const
{
    const std::string_view name = KeyName(index);
    // An empty name (a text missing from the string table) names no key.
    if (name.empty())
        return {};
    return IniFile(m_path).ReadString(MainSection, name);
}

bool SettingsFile::PutMainSetting(int index, std::string_view text)
{
    const std::string_view name = KeyName(index);
    // Without a name there is no key to write.
    if (name.empty() || m_readOnly)
        return false;
    return IniFile(m_path).WriteString(MainSection, name, text);
}
