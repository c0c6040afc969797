#pragma once

#include "utl/sysinfo/SysInfoCategory.h"
#include "utl/sysinfo/SysInfoFactSource.h"
#include "utl/sysinfo/SysInfoLines.h"

#include <vector>

namespace sysinfo {

// Gathers the facts of one category from the source and composes its lines.
std::vector<SysInfoLine> GatherCategory(Category category, SysInfoFactSource &source);

// The maker's programs and libraries: Windows ones (".exe", ".dll") run through Wine, and the
// Linux ones (programs, ".so" libraries), this program's own among them.
FileSelection MakersFiles();

// The folder a file category lists: an empty folder (a failed configuration lookup) stands for
// the root folder, as an empty folder before a pattern does on the maker's platform.
std::string ListingFolder(const std::string &folder);

} // namespace sysinfo
