// Which mounted file systems give a line, and that a network file system that never answers
// does not hold the gathering up.
#include "utl/sysinfo/MountedDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>

using namespace sysinfo;

namespace {

MountEntry Mount(std::string device, std::string point, std::string type)
{
    MountEntry mount;
    mount.device = std::move(device);
    mount.mountPoint = std::move(point);
    mount.type = std::move(type);
    return mount;
}

} // namespace

TEST(MountedDrives, DataFileSystemsOnceEachInMountOrder)
{
    const std::vector<MountEntry> mounts { Mount("/dev/sda1", "/", "ext4"), Mount("proc", "/proc", "proc"),
        Mount("/dev/sdb1", "/media/usb", "vfat"), Mount("/dev/sda1", "/srv/again", "ext4"),
        Mount("/dev/zram0", "/var/tmp", "ext4"), Mount("/dev/sr0", "/media/cdrom", "iso9660"),
        Mount("server:/x", "/mnt/share", "nfs4"), Mount("/dev/sdc1", "/media/empty", "ext4") };
    const auto ask = [](const std::string &point) -> std::optional<FileSystemSpace> {
        if (point == "/media/empty")
            return std::nullopt; // cannot be asked: no line
        if (point == "/" || point == "/srv/again")
            return FileSystemSpace { 100, 1 }; // one file system, mounted twice
        return FileSystemSpace { point.size(), std::hash<std::string> {}(point) };
    };
    const auto describe = [](const MountEntry &mount) {
        return BlockDeviceFacts { mount.device.rfind("/dev/", 0) == 0, mount.device == "/dev/sdb1",
            mount.device == "/dev/zram0" };
    };
    const auto drives = GatherDrives(mounts, describe, std::chrono::seconds(30), ask);
    ASSERT_EQ(drives.size(), 5u);
    EXPECT_EQ(drives[0].mountPoint, "/");
    EXPECT_EQ(drives[0].kind, DriveKind::Fixed);
    EXPECT_EQ(drives[0].freeKb, 100u);
    EXPECT_EQ(drives[1].mountPoint, "/media/usb");
    EXPECT_EQ(drives[1].kind, DriveKind::Removable);
    EXPECT_EQ(drives[2].mountPoint, "/var/tmp");
    EXPECT_EQ(drives[2].kind, DriveKind::Ram);
    EXPECT_EQ(drives[3].kind, DriveKind::Optical);
    EXPECT_EQ(drives[4].mountPoint, "/mnt/share");
    EXPECT_EQ(drives[4].kind, DriveKind::Network);
    EXPECT_EQ(drives[4].freeKb, 10u);
}

TEST(MountedDrives, ANetworkFileSystemThatNeverAnswersGivesNoLine)
{
    // The hanging query is released only after the gathering has returned: if the gathering
    // waited for it, this test would never end.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    const auto ask = [gate](const std::string &point) -> std::optional<FileSystemSpace> {
        if (point == "/mnt/dead") {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        }
        return FileSystemSpace { 7, point.size() };
    };
    const auto drives = GatherDrives(
        { Mount("dead:/x", "/mnt/dead", "nfs"), Mount("/dev/sda1", "/", "ext4") },
        [](const MountEntry &) {
            return BlockDeviceFacts { true, false, false };
        },
        std::chrono::milliseconds(50), ask);
    {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].mountPoint, "/");
}

TEST(MountedDrives, TheRootOfThisSystemCanBeAsked)
{
    const auto space = AskFileSystem("/");
    ASSERT_TRUE(space.has_value());
    EXPECT_FALSE(AskFileSystem("/no/such/mount/point").has_value());
}

// This machine's own mounts: memory, pseudo and container file systems never show as drives
// (a sandbox's tmpfs once showed as a "Ram drive"), and a root on a disk shows.
TEST(MountedDrives, ThisSystemsDrivesAreDisksAndShares)
{
    std::ifstream in("/proc/self/mountinfo");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<MountEntry> mounts = ParseMountInfo(text);
    ASSERT_FALSE(mounts.empty());
    const auto drives = GatherDrives(mounts, DescribeBlockDevice, std::chrono::seconds(2));
    for (const DriveFacts &drive : drives) {
        const auto mount = std::find_if(mounts.begin(), mounts.end(),
            [&](const MountEntry &m) { return m.mountPoint == drive.mountPoint; });
        ASSERT_NE(mount, mounts.end());
        for (const char *type :
            { "tmpfs", "ramfs", "proc", "sysfs", "devtmpfs", "overlay", "cgroup2", "squashfs" })
            EXPECT_NE(mount->type, type) << drive.mountPoint;
    }
    const auto root = std::find_if(
        mounts.rbegin(), mounts.rend(), [](const MountEntry &m) { return m.mountPoint == "/"; });
    if (root != mounts.rend() && DescribeBlockDevice(*root).isBlockDevice && root->root == "/") {
        EXPECT_TRUE(std::any_of(
            drives.begin(), drives.end(), [](const DriveFacts &d) { return d.mountPoint == "/"; }));
    }
}
