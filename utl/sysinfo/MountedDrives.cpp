#include "utl/sysinfo/MountedDrives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace sysinfo {

namespace {

    // The answer of one network file system, shared with the thread that asks it: a thread
    // stuck on a dead server keeps the state alive after the gathering has moved on.
    struct PendingAnswer {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        std::optional<FileSystemSpace> space;
    };

} // namespace

std::optional<FileSystemSpace> AskFileSystem(const std::string &mountPoint)
{
    struct statvfs fs { };
    struct stat info { };
    if (statvfs(mountPoint.c_str(), &fs) != 0 || stat(mountPoint.c_str(), &info) != 0)
        return std::nullopt;
    FileSystemSpace space;
    space.freeKb = static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize) / 1024;
    space.deviceId = static_cast<unsigned long long>(info.st_dev);
    return space;
}

std::vector<DriveFacts> GatherDrives(const std::vector<MountEntry> &mounts,
    const std::function<BlockDeviceFacts(const MountEntry &)> &describeDevice,
    std::chrono::milliseconds networkLimit,
    const std::function<std::optional<FileSystemSpace>(const std::string &)> &ask)
{
    struct Candidate {
        DriveFacts drive;
        std::optional<FileSystemSpace> space;
        std::shared_ptr<PendingAnswer> pending;
    };
    std::vector<Candidate> candidates;
    for (const MountEntry &mount : mounts) {
        const std::optional<DriveKind> kind = ClassifyMount(mount, describeDevice(mount));
        if (!kind)
            continue;
        Candidate candidate;
        candidate.drive.mountPoint = mount.mountPoint;
        candidate.drive.kind = *kind;
        if (*kind == DriveKind::Network) {
            auto pending = std::make_shared<PendingAnswer>();
            std::thread([pending, ask, path = mount.mountPoint] {
                std::optional<FileSystemSpace> space = ask(path);
                const std::lock_guard lock(pending->mutex);
                pending->space = space;
                pending->answered = true;
                pending->done.notify_all();
            }).detach();
            candidate.pending = std::move(pending);
        } else {
            candidate.space = ask(mount.mountPoint);
        }
        candidates.push_back(std::move(candidate));
    }

    const auto deadline = std::chrono::steady_clock::now() + networkLimit;
    std::vector<DriveFacts> drives;
    std::set<unsigned long long> devices;
    for (Candidate &candidate : candidates) {
        if (candidate.pending) {
            std::unique_lock lock(candidate.pending->mutex);
            if (candidate.pending->done.wait_until(
                    lock, deadline, [&] { return candidate.pending->answered; }))
                candidate.space = candidate.pending->space;
        }
        if (!candidate.space || !devices.insert(candidate.space->deviceId).second)
            continue;
        candidate.drive.freeKb = candidate.space->freeKb;
        drives.push_back(candidate.drive);
    }
    return drives;
}

BlockDeviceFacts DescribeBlockDevice(const MountEntry &mount)
{
    namespace fs = std::filesystem;
    std::string number = mount.deviceNumber;
    struct stat node { };
    if (mount.device.rfind("/dev/", 0) == 0 && stat(mount.device.c_str(), &node) == 0) {
        if (!S_ISBLK(node.st_mode))
            return {};
        number = std::to_string(major(node.st_rdev)) + ":" + std::to_string(minor(node.st_rdev));
    }
    std::error_code ec;
    fs::path block = fs::canonical(fs::path("/sys/dev/block") / number, ec);
    if (number.empty() || ec)
        return {};
    BlockDeviceFacts facts;
    facts.isBlockDevice = true;
    const std::string name = block.filename().string();
    const auto startsWithThenDigit = [&name](std::string_view prefix) {
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0
            && name[prefix.size()] >= '0' && name[prefix.size()] <= '9';
    };
    facts.inMemory = startsWithThenDigit("zram") || startsWithThenDigit("ram");
    // A partition says nothing of its own: the disk it belongs to does.
    if (fs::exists(block / "partition", ec))
        block = block.parent_path();
    std::ifstream removable(block / "removable");
    char flag = '0';
    facts.removable = removable.get(flag) && flag == '1';
    return facts;
}

} // namespace sysinfo
