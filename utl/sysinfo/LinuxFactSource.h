#pragma once

#include "utl/sysinfo/SysInfoFactSource.h"

namespace sysinfo {

// The facts of the running Linux system: uname and os-release, /proc/cpuinfo and
// /proc/meminfo, the mounted file systems, the primary screen and its DRM driver, the printers
// Qt sees through CUPS, the files of the maker's programs folder and of the C library's folder.
class LinuxFactSource : public SysInfoFactSource {
public:
    SystemFacts System() override;
    std::optional<DisplayFacts> Display() override;
    PrinterList Printers() override;
    std::string ProgramsFolder() override;
    std::string ConfigFolder() override;
    std::string SystemLibraryFolder() override;
    std::string OwnProgramFolder() override;
    std::vector<FileFacts> ListFiles(const std::string &folder, const FileSelection &selection) override;
};

} // namespace sysinfo
