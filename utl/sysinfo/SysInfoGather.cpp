#include "utl/sysinfo/SysInfoGather.h"

namespace sysinfo {

std::vector<SysInfoLine> GatherCategory(Category category, SysInfoFactSource &source)
{
    switch (category) {
    case Category::System:
        return SystemLines(source.System());
    case Category::Display:
        return DisplayLines(source.Display());
    case Category::Printing:
        return PrinterLines(source.Printers());
    case Category::ValmorFiles:
        return FileLines(source.ListFiles(ListingFolder(source.ProgramsFolder()), { "*.exe", "*.dll" }));
    case Category::SystemLibraries:
        return FileLines(source.ListFiles(ListingFolder(source.SystemLibraryFolder()), { "*.so*" }));
    }
    return {};
}

std::string ListingFolder(const std::string &folder) { return folder.empty() ? std::string("/") : folder; }

} // namespace sysinfo
