#pragma once

#include <optional>
#include <string>
#include <string_view>

class RegistryStore;

// The search for the engine library along the "DLLPATH" folder list of the engine's
// registry key.

// The list is trimmed of white space at both ends; then each entry up to the next ";" is
// tried in turn as folder + "/" + libraryFileName, and the first path naming an intact shared
// library (IsIntactSharedLibrary: a regular file, or a link to one, whose ELF headers and
// segments fit the file) is the answer; a damaged file is passed over like a missing one.
// Entries are used as written, blanks inside and around them included (folder names may end in
// a blank here); entries that are empty or all blanks are skipped, since they name no folder
// (as written they would search the root or the current folder). The list ends at a NUL, as
// the registry's C string does. nullopt when the list is empty or no entry holds the file.
std::optional<std::string> FindEngineLibrary(std::string folderList, std::string_view libraryFileName);

// The folder list: the string value `valueName` of key HKEY_LOCAL_MACHINE\`subKey`; empty
// when the key or the value is missing or the value is not a string.
std::string EngineFolderList(
    const RegistryStore &registry, std::string_view subKey, std::string_view valueName);
