#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The read-only stand-in for the Windows registry: one text file in the REGEDIT4 export
// format. Key paths and value names are compared without regard to (ASCII) case. Lines that
// cannot be read are skipped; a missing, unreadable or unrecognised file is an empty store,
// in which every key is missing.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Borland\Database Engine]
//   "DLLPATH"="/usr/lib/valmor/engine"
//   @="default value"
//   "Count"=dword:0000001f
//   "Bytes"=hex:01,02,\   (a trailing backslash continues the bytes on the next line)
//     03
class RegistryStore {
public:
    enum class ValueType {
        String, //!< "text", with \\ and \" escapes undone
        Dword, //!< dword:, kept as its eight hex digits
        Binary, //!< hex: and hex(n):, kept as the comma-separated bytes after the colon
    };

    struct Value {
        ValueType type = ValueType::String;
        std::string data;
    };

    // The key of the local machine hive, as the key lines spell it.
    static constexpr std::string_view LocalMachine = "HKEY_LOCAL_MACHINE";
    // "registry.reg" in the program folder and the system-wide store.
    static constexpr std::string_view ProgramFolderFileName = "registry.reg";
    static constexpr std::string_view SystemPath = "/etc/valmor/registry.reg";

    RegistryStore() = default;

    // Parses the text of a .reg file. The first line must read "REGEDIT4".
    static RegistryStore Parse(std::string_view text);
    // Reads and parses the file; an empty store when it is missing or cannot be read.
    static RegistryStore Load(const std::string &path);

    // Where the store is looked for: `environmentValue` ($VALMOR_REGISTRY) when it is set and
    // not empty, else registry.reg in `programFolder` when that file exists, else SystemPath.
    static std::string StorePath(std::string_view programFolder, const char *environmentValue);
    // Load(StorePath(...)): the store the program reads.
    static RegistryStore Locate(std::string_view programFolder, const char *environmentValue);

    // The string value `valueName` ("" for the default value) of the key at `keyPath`
    // ("HKEY_LOCAL_MACHINE\\Software\\..."); nullopt when the key or value is missing or the
    // value is not a string.
    std::optional<std::string> ReadString(std::string_view keyPath, std::string_view valueName) const;
    // Any value, with its type.
    std::optional<Value> ReadValue(std::string_view keyPath, std::string_view valueName) const;

    bool Empty() const noexcept { return m_keys.empty(); }

private:
    // Lower-cased key path -> lower-cased value name -> value.
    std::map<std::string, std::map<std::string, Value>, std::less<>> m_keys;
};
