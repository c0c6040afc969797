#pragma once

#include "utl/sysinfo/LinuxFactParsers.h"
#include "utl/sysinfo/SysInfoFacts.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sysinfo {

// How the free space of one mounted file system is asked; nothing when it cannot be read.
using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::string &mountPoint)>;

// The free space of a file system in KB by statvfs, and the device it lives on by stat.
struct FileSystemSpace {
    std::uint64_t freeKb = 0;
    unsigned long long deviceId = 0;
};
std::optional<FileSystemSpace> AskFileSystem(const std::string &mountPoint);

// One line's facts for each mounted file system a user would call a drive (ClassifyMount), in
// mount order. Local file systems are asked directly; network ones on threads of their own,
// waited for at most networkLimit together, so that a server that does not answer costs no more
// than that. A file system mounted twice counts once, at its first mount point.
std::vector<DriveFacts> GatherDrives(const std::vector<MountEntry> &mounts,
    const std::function<BlockDeviceFacts(const MountEntry &)> &describeDevice,
    std::chrono::milliseconds networkLimit,
    const std::function<std::optional<FileSystemSpace>(const std::string &)> &ask = AskFileSystem);

// What /sys/dev/block tells of the device behind a mount: found by the device node its source
// names, or where the node is not there (inside a container) by the mount's device number.
BlockDeviceFacts DescribeBlockDevice(const MountEntry &mount);

} // namespace sysinfo
