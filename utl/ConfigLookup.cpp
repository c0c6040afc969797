#include "ConfigLookup.h"

#include "platform/FileContents.h"
#include "platform/IniText.h"
#include "platform/ProgramFolder.h"
#include "platform/StoredPath.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "utl/WBoxID.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace {

bool EndsWithSeparator(std::string_view path) noexcept
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsRegularFile(const std::string &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The profile reader takes a value out of one pair of enclosing double quotes.
std::string_view WithoutEnclosingQuotes(std::string_view value) noexcept
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

ConfigLookup::ConfigLookup(Sources sources)
    : m_sources(std::move(sources))
{
    if (!m_sources.registry) {
        m_sources.registry = [folder = m_sources.programFolder] {
            return RegistryStore::Locate(folder, std::getenv("VALMOR_REGISTRY"));
        };
    }
}

void ConfigLookup::Warn(int textId, std::initializer_list<std::string_view> arguments) const
{
    const std::string caption = LoadString(sid::ConfigMessageCaption);
    const std::string text = FormatText(LoadString(textId), arguments);
    if (m_sources.warn)
        m_sources.warn(caption, text);
    else
        std::cerr << caption << ": " << text << '\n';
}

bool ConfigLookup::FindConfig(bool report)
{
    if (m_found)
        return true;

    // The box file names the product's key; a missing or rejected box file, or an empty line,
    // falls back to the default product.
    WBoxID box;
    box.LoadBoxFile(m_sources.programFolder);
    const std::string_view subkey = box.RegistrySubkey().empty() ? DefaultSubkey : box.RegistrySubkey();
    m_keyPath = std::string(ProductKeyRoot) + "\\" + std::string(subkey);

    const RegistryStore registry = m_sources.registry();
    const std::optional<std::string> value
        = registry.ReadString(std::string(RegistryStore::LocalMachine) + "\\" + m_keyPath, ConfigDirValue);
    // The value is read through a buffer of 260 characters: a longer one is not read at all.
    if (!value || value->size() > MaxPathLength || m_keyPath.size() > MaxPathLength) {
        m_folder.clear();
        if (report)
            Warn(sid::ConfigKeyMissing, { m_keyPath, ConfigDirValue });
        return false;
    }

    // An empty value becomes the root folder, which normally has no INI file: M2 names it.
    m_folder = PathFromStored(*value);
    if (!EndsWithSeparator(m_folder))
        m_folder += '/';
    m_iniPath = m_folder + std::string(IniFileName);
    if (m_iniPath.size() > MaxPathLength || !IsRegularFile(m_iniPath)) {
        m_folder.clear();
        if (report)
            Warn(sid::ConfigIniMissing, { m_iniPath, m_keyPath, ConfigDirValue });
        return false;
    }
    m_found = true;
    return true;
}

std::string ConfigLookup::ConfigDir()
{
    if (!m_found)
        FindConfig(true);
    return m_folder;
}

std::string ConfigLookup::ConfigPath(std::string_view key)
{
    if (!m_found)
        FindConfig(true);
    auto entry = m_pathCache.find(key);
    if (entry == m_pathCache.end())
        entry = m_pathCache.emplace(std::string(key), ReadConfigPath(key)).first;
    return entry->second;
}

std::string ConfigLookup::ProgramsDir() { return ConfigPath(ProgramsDirKey); }

std::string ConfigLookup::ReadConfigPath(std::string_view key) const
{
    // Nothing found: no INI file to read, and no folder to fall back to.
    if (!m_found)
        return {};

    std::string text;
    std::string value = m_folder;
    if (ReadFileContents(m_iniPath, text) == FileReadResult::Ok) {
        if (const auto stored = IniText::Find(text, ConfigSection, key))
            value = WithoutEnclosingQuotes(*stored);
    }
    // The family's Windows programs read at most 259 characters; a longer value would be cut
    // there, and the cut names another folder: it is not used at all.
    if (value.size() > MaxPathLength)
        return {};

    const std::string base = m_iniPath.substr(0, m_iniPath.rfind('/') + 1);
    std::string resolved = UtlResolvePath(base, value);
    if (!resolved.empty() && !EndsWithSeparator(resolved))
        resolved += '/';
    if (resolved.size() > MaxPathLength)
        return {};
    return resolved;
}

std::string UtlResolvePath(std::string_view base, std::string_view value)
{
    const std::string asWritten = PathFromStored(value);
    if (asWritten.starts_with('/'))
        return asWritten;
    const std::string joined = PathFromStored(base) + asWritten;
    if (!joined.starts_with('/'))
        return asWritten;

    // Components after the root, each with the "/" that ends it (the last may have none).
    std::vector<std::string_view> built;
    std::string_view rest = std::string_view(joined).substr(1);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::size_t length = slash == std::string_view::npos ? rest.size() : slash + 1;
        const std::string_view component = rest.substr(0, length);
        rest.remove_prefix(length);

        const std::string_view name
            = component.ends_with('/') ? component.substr(0, component.size() - 1) : component;
        if (name == ".")
            continue;
        if (name == "..") {
            if (built.empty())
                return asWritten;
            built.pop_back();
            continue;
        }
        built.push_back(component);
    }

    std::string result = "/";
    for (std::string_view component : built)
        result += component;
    return result;
}

ConfigLookup &ProcessConfigLookup()
{
    static ConfigLookup lookup(ConfigLookup::Sources { ExecutableFolder(), {}, {} });
    return lookup;
}

void SetConfigWarningSink(ConfigWarningSink sink) { ProcessConfigLookup().SetWarningSink(std::move(sink)); }

bool UtlFindConfig(bool report) { return ProcessConfigLookup().FindConfig(report); }

std::string UtlGetConfigDir() { return ProcessConfigLookup().ConfigDir(); }

std::string UtlGetConfigPath(std::string_view key) { return ProcessConfigLookup().ConfigPath(key); }

std::string UtlGetProgramsDir() { return ProcessConfigLookup().ProgramsDir(); }
