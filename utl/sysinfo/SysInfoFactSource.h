#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

#include <optional>
#include <string>
#include <vector>

namespace sysinfo {

// Which files of a folder a listing takes: names that match one of the patterns ("*.exe",
// "*.so*"), and with elfPrograms also the Linux programs (executable ELF files) whatever their
// names.
struct FileSelection {
    std::vector<std::string> patterns;
    bool elfPrograms = false;
};

// Where the System Info dialog takes its facts from. LinuxFactSource asks the running system;
// tests hand the dialog and the fillers a source with facts of their own.
class SysInfoFactSource {
public:
    virtual ~SysInfoFactSource() = default;

    virtual SystemFacts System() = 0;
    // Nothing when there is no screen to ask.
    virtual std::optional<DisplayFacts> Display() = 0;
    virtual PrinterList Printers() = 0;

    // The maker's programs folder and configuration folder; either may be empty after a failed
    // configuration lookup (which may have warned the user).
    virtual std::string ProgramsFolder() = 0;
    virtual std::string ConfigFolder() = 0;
    // The system's shared-library folder, whose libraries the "System DLLs" category lists.
    virtual std::string SystemLibraryFolder() = 0;
    // This program's own folder, whose programs and libraries are among the maker's.
    virtual std::string OwnProgramFolder() = 0;

    // The plain files of folder that the selection takes, in no particular order.
    virtual std::vector<FileFacts> ListFiles(const std::string &folder, const FileSelection &selection) = 0;
};

} // namespace sysinfo
