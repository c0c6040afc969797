/*
 * Looks for a library in a semicolon-separated folder list, from left to right, and returns the
 * first path that is a regular file. EngineFolderList reads such a list from the registry; its
 * empty string for a missing value makes the search return nullopt.
 */
#include "EngineLibraryPath.h"

#include "RegistryStore.h"

#include <filesystem>

namespace {

// CString::Trim's set: the C locale's white space.
constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s) noexcept
{
    const std::size_t first = s.find_first_not_of(WhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(WhiteSpace);
    return s.substr(first, last - first + 1);
}

bool IsExistingFile(const std::string &path)
{
    // With an error code the check does not throw: a path that cannot be examined counts as no
    // file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::optional<std::string> FindEngineLibrary(std::string folderList, std::string_view libraryFileName)
{
    const std::size_t nul = folderList.find('\0');
    if (nul != std::string::npos)
        folderList.resize(nul);
    std::string_view rest = Trim(folderList);
    if (rest.empty() || libraryFileName.empty())
        return std::nullopt;
    for (;;) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view entry = rest.substr(0, semicolon);
        // Blank entries are skipped, or ";;" would look in the root folder. Trimming only decides
        // this; the path is built from the entry as written, so "a; b" tries "a/" and then " b/".
        if (!Trim(entry).empty()) {
            std::string candidate(entry);
            candidate.push_back('/');
            candidate.append(libraryFileName);
            if (IsExistingFile(candidate))
                return candidate;
        }
        if (semicolon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(semicolon + 1);
    }
}

std::string EngineFolderList(
    const RegistryStore &registry, std::string_view subKey, std::string_view valueName)
{
    std::string keyPath(RegistryStore::LocalMachine);
    keyPath.push_back('\\');
    keyPath.append(subKey);
    return registry.ReadString(keyPath, valueName).value_or(std::string());
}
