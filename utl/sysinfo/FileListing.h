#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sysinfo {

// The plain files of a folder whose names match one of the patterns, with their size, time and
// the version their Windows version resource carries. Hidden files, folders, links and devices
// are left out, as the file attributes of the maker's platform leave out hidden and system files.
std::vector<FileFacts> ListFolderFiles(
    const std::filesystem::path &folder, const std::vector<std::string> &patterns);

// A wildcard pattern ("*" for any run of characters, "?" for one) matched without regard to
// ASCII case, as Windows programs copied into a folder may be named "SETUP.EXE".
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The FileVersion of a file's version resource; empty when the file is not a Windows program or
// library, carries none, or cannot be read.
std::string ReadFileVersionOf(const std::filesystem::path &file);

} // namespace sysinfo
