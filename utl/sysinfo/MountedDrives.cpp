#include "utl/sysinfo/MountedDrives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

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
    const std::function<bool(const std::string &device)> &isRemovable, std::chrono::milliseconds networkLimit,
    const std::function<std::optional<FileSystemSpace>(const std::string &)> &ask)
{
    struct Candidate {
        DriveFacts drive;
        std::optional<FileSystemSpace> space;
        std::shared_ptr<PendingAnswer> pending;
    };
    std::vector<Candidate> candidates;
    for (const MountEntry &mount : mounts) {
        const std::optional<DriveKind> kind = ClassifyMount(mount, isRemovable(mount.device));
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

bool IsRemovableBlockDevice(const std::string &device)
{
    if (device.rfind("/dev/", 0) != 0)
        return false;
    std::error_code ec;
    const std::filesystem::path node = std::filesystem::canonical(device, ec);
    if (ec)
        return false;
    std::filesystem::path block = std::filesystem::canonical("/sys/class/block" / node.filename(), ec);
    if (ec)
        return false;
    // A partition says nothing of its own: the disk it belongs to does.
    if (std::filesystem::exists(block / "partition", ec))
        block = block.parent_path();
    std::ifstream removable(block / "removable");
    char flag = '0';
    return removable.get(flag) && flag == '1';
}

} // namespace sysinfo
