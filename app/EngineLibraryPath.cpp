/*
 * Reads a folder list from the registry store and walks it to the first usable library file;
 * nothing is loaded here, the caller gets only a path.
 */
#include "EngineLibraryPath.h"

#include "platform/RegistryStore.h"
#include "platform/SharedLibraryFile.h"
#include "platform/TextTrim.h"

std::optional<std::string> FindEngineLibrary(std::string folderList, std::string_view libraryFileName)
{
    // Cut before the view below is taken: rest points into folderList, which must stay unchanged
    // from then on.
    const std::size_t nul = folderList.find('\0');
    if (nul != std::string::npos)
        folderList.resize(nul);
    std::string_view rest = Trim(folderList, WhiteSpace);
    if (rest.empty() || libraryFileName.empty())
        return std::nullopt;
    for (;;) {
        const std::size_t semicolon = rest.find(';');
        // With no semicolon left the count is npos, so substr gives the whole remainder: "a;;b"
        // yields "a", "" and "b".
        const std::string_view entry = rest.substr(0, semicolon);
        if (!Trim(entry, WhiteSpace).empty()) {
            std::string candidate(entry);
            candidate.push_back('/');
            candidate.append(libraryFileName);
            // A damaged library would kill the loader: it counts as no library at all.
            if (IsIntactSharedLibrary(candidate))
                return candidate;
        }
        // Must come before the step below: npos + 1 wraps to 0, and the same last entry would be
        // tried forever.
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
    // A failed read becomes an empty list, which FindEngineLibrary answers with nullopt.
    return registry.ReadString(keyPath, valueName).value_or(std::string());
}
