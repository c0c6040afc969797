#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts Linux tells its facts in (/proc files, os-release, the kernel release), read into
// plain values. Each reader takes the text, so tests can hand it any system's files.
namespace sysinfo {

struct KernelVersion {
    int major = 0;
    int minor = 0;
    int build = 0; // the number after major.minor ("6.1.0-18-amd64": 0); 0 when there is none
};
KernelVersion ParseKernelRelease(std::string_view release);

// PRETTY_NAME of an os-release file, unquoted; empty when it has none.
std::string ParseOsReleasePrettyName(std::string_view text);

struct CpuInfo {
    std::string model; // the first processor's model name; empty when the file names none
    bool floatingPoint = false;
};
CpuInfo ParseCpuInfo(std::string_view text);

struct MemInfo {
    std::uint64_t totalKb = 0;
    std::uint64_t availableKb = 0; // MemAvailable, or MemFree on kernels that lack it
    std::uint64_t swapTotalKb = 0;
    std::uint64_t swapFreeKb = 0;
};
MemInfo ParseMemInfo(std::string_view text);

struct MountEntry {
    std::string device;
    std::string mountPoint; // with the octal escapes of the mounts file decoded
    std::string type;
};
std::vector<MountEntry> ParseMounts(std::string_view text);

// The kind of a mounted file system, or nothing for a file system that holds no data of the
// user's (proc, sysfs, cgroups, ...; memory file systems of the system's runtime folders).
// removable: whether the block device behind it says it is removable.
std::optional<DriveKind> ClassifyMount(const MountEntry &mount, bool removable);

// The leading "major.minor" of a version text ("1.2.3" → (1, 2)); nothing without one.
std::optional<std::pair<int, int>> ParseMajorMinor(std::string_view text);

// The value of "*FileVersion:" in a printer description (PPD) file.
std::string ParsePpdFileVersion(std::string_view text);

// A print queue's device URI as the port column shows it: without any user name or password
// it carries ("smb://anna:secret@host/printer" → "smb://host/printer"), since the list is shown
// and saved in the clear.
std::string PortOfDeviceUri(std::string_view uri);

// The line of modules.dep that names a kernel module: its file path relative to the modules
// folder. Module names treat "-" and "_" alike.
std::string FindModuleFile(std::string_view modulesDep, std::string_view module);

} // namespace sysinfo
