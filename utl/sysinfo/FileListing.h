#pragma once

#include "utl/sysinfo/SysInfoFactSource.h"
#include "utl/sysinfo/SysInfoFacts.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sysinfo {

// The plain files of a folder that the selection takes, with their size, time and the version
// their Windows version resource carries. Hidden files, folders, links and devices are left out,
// as the file attributes of the maker's platform leave out hidden and system files.
std::vector<FileFacts> ListFolderFiles(const std::filesystem::path &folder, const FileSelection &selection);

// Whether a file is a Linux program: an ELF file that someone may execute.
bool IsElfProgram(const std::filesystem::path &file, mode_t mode);

// A wildcard pattern ("*" for any run of characters, "?" for one) matched without regard to
// ASCII case, as Windows programs copied into a folder may be named "SETUP.EXE".
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The FileVersion of a file's version resource; empty when the file is not a Windows program or
// library, carries none, or cannot be read.
std::string ReadFileVersionOf(const std::filesystem::path &file);

} // namespace sysinfo
