#pragma once

#include "platform/RegistryStore.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The maker's shared configuration folder: the registry store names it (key
// HKEY_LOCAL_MACHINE\SOFTWARE\Valmor\<the box file's subkey>, value "ConfigDir"), and it must
// hold the shared INI file "valmorapp.ini", whose [Config] section names further folders.
//
// On this platform paths use "/": a "\" in a stored value reads as "/", a drive at its start
// ("C:\Valmor") as the root, the separator added is "/", and nothing is lower-cased. Stored texts
// keep the 259-character limit of the family's Windows programs: a longer folder is not used (see
// each operation), never cut into another path.

// Shows one warning the user must acknowledge: caption, text (UTF-8).
using ConfigWarningSink = std::function<void(const std::string &caption, const std::string &text)>;

class ConfigLookup {
public:
    static constexpr std::size_t MaxPathLength = 259;
    static constexpr std::string_view ProductKeyRoot = "SOFTWARE\\Valmor";
    static constexpr std::string_view DefaultSubkey = "Sketchery\\7.0";
    static constexpr std::string_view ConfigDirValue = "ConfigDir";
    static constexpr std::string_view IniFileName = "valmorapp.ini";
    static constexpr std::string_view ConfigSection = "Config";
    static constexpr std::string_view ProgramsDirKey = "ProgramsDir";

    struct Sources {
        // The program folder ("" or ending with "/"): where the box files are looked for.
        std::string programFolder;
        // The registry store, read afresh at every lookup; empty: RegistryStore::Locate with the
        // program folder and $VALMOR_REGISTRY.
        std::function<RegistryStore()> registry;
        // Where the two warnings go; empty: standard error.
        ConfigWarningSink warn;
    };

    explicit ConfigLookup(Sources sources);

    void SetWarningSink(ConfigWarningSink warn) { m_sources.warn = std::move(warn); }

    // Finds the folder unless an earlier call did. With `report` the user is told what is
    // missing: M1 when the registry key or its value is missing (or longer than 259
    // characters), M2 when the folder has no "valmorapp.ini". A failure is not remembered:
    // the next call looks (and warns) again. Returns whether the folder is found.
    bool FindConfig(bool report);

    // The folder, ending with "/", after a lookup with warnings when none succeeded yet;
    // empty when it is not found.
    std::string ConfigDir();

    // The folder named by `key` in [Config] of valmorapp.ini, resolved against the INI file's
    // folder (UtlResolvePath) and ending with "/". A missing key names the configuration folder
    // itself. Read once per key and kept for the rest of the run, even an empty result (a
    // failed lookup, or a resolved path longer than 259 characters).
    std::string ConfigPath(std::string_view key);

    // ConfigPath("ProgramsDir").
    std::string ProgramsDir();

    bool Found() const noexcept { return m_found; }
    const std::string &Folder() const noexcept { return m_folder; }
    const std::string &IniPath() const noexcept { return m_iniPath; }
    // The key tried last, for example SOFTWARE\Valmor\Sketchery\7.0 (empty before any lookup).
    const std::string &KeyPath() const noexcept { return m_keyPath; }

private:
    std::string ReadConfigPath(std::string_view key) const;
    void Warn(int textId, std::initializer_list<std::string_view> arguments) const;

    Sources m_sources;
    bool m_found = false;
    std::string m_folder;
    std::string m_iniPath;
    std::string m_keyPath;
    std::map<std::string, std::string, std::less<>> m_pathCache;
};

// `value` from the INI file as a path: an absolute value as it is; otherwise base + value with
// its "." and ".." components resolved ("Programs" in /valmor/config/ gives
// /valmor/config/Programs, "../Programs" gives /valmor/Programs). When a ".." would climb above
// the root the value is returned as written. "\" in the value reads as "/" and a drive as the
// root ("D:\Apps" is the absolute /Apps). No separator is added at the end. A folder whose name
// begins with "." other than "." and ".." (a dot-folder such as ".valmor" in a home folder) is an
// ordinary folder on this platform and is kept, never a reason to use the value as written.
std::string UtlResolvePath(std::string_view base, std::string_view value);

// The process-wide lookup, for the program folder of the running executable, made at first use.
ConfigLookup &ProcessConfigLookup();
// Where the process-wide lookup's warnings go (a message box in the window program; standard
// error until one is set).
void SetConfigWarningSink(ConfigWarningSink sink);

// The process-wide lookup's operations.
bool UtlFindConfig(bool report);
std::string UtlGetConfigDir();
std::string UtlGetConfigPath(std::string_view key);
std::string UtlGetProgramsDir();
