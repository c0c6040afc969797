// Which mounted file systems give a line, and that a network file system that never answers
// does not hold the gathering up.
#include "utl/sysinfo/MountedDrives.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace sysinfo;

TEST(MountedDrives, DataFileSystemsOnceEachInMountOrder)
{
    const std::vector<MountEntry> mounts { { "/dev/sda1", "/", "ext4" }, { "proc", "/proc", "proc" },
        { "/dev/sdb1", "/media/usb", "vfat" }, { "/dev/sda1", "/srv/bound", "ext4" },
        { "tmpfs", "/tmp", "tmpfs" }, { "/dev/sr0", "/media/cdrom", "iso9660" },
        { "server:/x", "/mnt/share", "nfs4" }, { "/dev/sdc1", "/media/empty", "ext4" } };
    const auto ask = [](const std::string &point) -> std::optional<FileSystemSpace> {
        if (point == "/media/empty")
            return std::nullopt; // cannot be asked: no line
        if (point == "/" || point == "/srv/bound")
            return FileSystemSpace { 100, 1 }; // one file system, mounted twice
        return FileSystemSpace { point.size(), std::hash<std::string> {}(point) };
    };
    const auto drives = GatherDrives(
        mounts, [](const std::string &device) { return device == "/dev/sdb1"; }, std::chrono::seconds(30),
        ask);
    ASSERT_EQ(drives.size(), 5u);
    EXPECT_EQ(drives[0].mountPoint, "/");
    EXPECT_EQ(drives[0].kind, DriveKind::Fixed);
    EXPECT_EQ(drives[0].freeKb, 100u);
    EXPECT_EQ(drives[1].mountPoint, "/media/usb");
    EXPECT_EQ(drives[1].kind, DriveKind::Removable);
    EXPECT_EQ(drives[2].mountPoint, "/tmp");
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
        { { "dead:/x", "/mnt/dead", "nfs" }, { "/dev/sda1", "/", "ext4" } },
        [](const std::string &) { return false; }, std::chrono::milliseconds(50), ask);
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
