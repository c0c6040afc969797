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

// One line of /proc/self/mountinfo.
struct MountEntry {
    std::string device; // the mount source: a device path, a server's share, or a name
    std::string mountPoint; // with the octal escapes of the mounts file decoded
    std::string type;
    std::string root = "/"; // the folder of the file system seen at the mount point
    std::string superOptions; // the file system's own options ("subvol=/@home" for btrfs)
    std::string deviceNumber; // "major:minor" of the file system's device
};
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// What the system says of the block device behind a mount.
struct BlockDeviceFacts {
    bool isBlockDevice = false; // the source is a disk, a partition or another block device
    bool removable = false; // its disk says it is removable
    bool inMemory = false; // a RAM disk (zram, brd)
};

// The kind of a mounted file system, or nothing for one a user would not call a drive: the
// kernel's own state (proc, sysfs, cgroups, ...), memory file systems, read-only images
// (snaps), overlay and container mounts, a folder bound a second time (a bind mount) and
// anything else that does not sit on a block device or a network share.
std::optional<DriveKind> ClassifyMount(const MountEntry &mount, const BlockDeviceFacts &device);

// The session type as the System category shows it: what this program's window system is
// ("xcb" is X11, "wayland" Wayland), with the desktop session's own type beside it where the two
// differ (an X11 program in a Wayland session runs under XWayland).
std::string SessionTypeText(std::string_view platformName, std::string_view xdgSessionType);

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
