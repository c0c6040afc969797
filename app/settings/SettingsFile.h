#pragma once

#include "SettingKey.h"

#include <array>
#include <string>
#include <string_view>

// The program's settings file ("vkl.INI" beside the executable, shared with the family-tree
// program) and its key-name table. Only section "Main" is used, addressed by key index.
class SettingsFile {
public:
    using KeyNames = std::array<std::string, SettingKeyCount>;

    SettingsFile(std::string path, KeyNames keyNames);

    const std::string &Path() const noexcept { return m_path; }
    // The name at `index`; empty outside 0..14.
    std::string_view KeyName(int index) const noexcept;

    // The value of key `index` of section "Main", at most 4095 characters; empty for a
    // missing file, section or key, or an index outside 0..14.
    std::string GetMainSetting(int index) const;
    std::string GetMainSetting(SettingKey key) const { return GetMainSetting(static_cast<int>(key)); }

    // Writes key `index` of section "Main" and nothing else. False (and the file untouched)
    // for an index outside 0..14, a read-only file, or when the write fails; callers need
    // not report it.
    bool PutMainSetting(int index, std::string_view text);
    bool PutMainSetting(SettingKey key, std::string_view text)
    {
        return PutMainSetting(static_cast<int>(key), text);
    }

    // A read-only settings file is never written: PutMainSetting then does nothing and
    // returns false. For runs that only look (the terminal listing).
    void SetReadOnly(bool readOnly) noexcept { m_readOnly = readOnly; }

    static constexpr std::string_view MainSection = "Main";

private:
    std::string m_path;
    KeyNames m_keyNames;
    bool m_readOnly = false;
};
