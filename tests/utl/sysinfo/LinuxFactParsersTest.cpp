// The readers of the texts Linux tells its facts in, on samples of real systems' files.
#include "utl/sysinfo/LinuxFactParsers.h"

#include <gtest/gtest.h>

using namespace sysinfo;

TEST(LinuxFactParsers, KernelReleaseGivesVersionAndBuild)
{
    struct Case {
        const char *release;
        int major, minor, build;
    };
    const Case cases[] = {
        { "6.1.0-18-amd64", 6, 1, 0 },
        { "5.15.133.1-microsoft-standard-WSL2", 5, 15, 133 },
        { "6.18.44-fc-v3296", 6, 18, 44 },
        { "4.19", 4, 19, 0 },
        { "6.9-rc3", 6, 9, 0 },
        { "garbage", 0, 0, 0 },
        { "", 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const KernelVersion v = ParseKernelRelease(c.release);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
    }
}

TEST(LinuxFactParsers, OsReleasePrettyNameIsUnquoted)
{
    EXPECT_EQ(ParseOsReleasePrettyName(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
        "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(ParseOsReleasePrettyName("PRETTY_NAME='Arch Linux'\n"), "Arch Linux");
    EXPECT_EQ(ParseOsReleasePrettyName("PRETTY_NAME=Plain\r\n"), "Plain");
    EXPECT_EQ(ParseOsReleasePrettyName("PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"\n"), "Say \"hi\" \\o/");
    EXPECT_EQ(ParseOsReleasePrettyName("# PRETTY_NAME=\"not this\"\nNAME=x\n"), "");
}

TEST(LinuxFactParsers, CpuInfoOfEachArchitecture)
{
    const char *x86
        = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ "
          "1.90GHz\nfpu\t\t: yes\nflags\t\t: fpu vme de pse\n\nprocessor\t: 1\nmodel name\t: other\n";
    CpuInfo info = ParseCpuInfo(x86);
    EXPECT_EQ(info.model, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
    EXPECT_TRUE(info.floatingPoint);

    info = ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32\n");
    EXPECT_EQ(info.model, "");
    EXPECT_TRUE(info.floatingPoint);

    info = ParseCpuInfo(
        "processor\t: 0\nmodel name\t: ARMv6-compatible processor rev 7 (v6l)\nFeatures\t: half "
        "thumb vfp edsp java\nHardware\t: BCM2835\n");
    EXPECT_EQ(info.model, "ARMv6-compatible processor rev 7 (v6l)");
    EXPECT_TRUE(info.floatingPoint);

    info
        = ParseCpuInfo("processor\t: 0\nHardware\t: Some board\nFeatures\t: half thumb\nflags\t: vme fpux\n");
    EXPECT_EQ(info.model, "Some board");
    EXPECT_FALSE(info.floatingPoint);
}

TEST(LinuxFactParsers, MemInfoInKilobytes)
{
    MemInfo m
        = ParseMemInfo("MemTotal:       16314448 kB\nMemFree:          812344 kB\nMemAvailable:   9876543 "
                       "kB\nSwapCached: 0 kB\nSwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n");
    EXPECT_EQ(m.totalKb, 16314448u);
    EXPECT_EQ(m.availableKb, 9876543u);
    EXPECT_EQ(m.swapTotalKb, 2097148u);
    EXPECT_EQ(m.swapFreeKb, 2000000u);
    // Kernels before 3.14 have no MemAvailable.
    m = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 300 kB\n");
    EXPECT_EQ(m.availableKb, 300u);
    EXPECT_EQ(m.swapTotalKb, 0u);
}

TEST(LinuxFactParsers, MountInfoIsDecoded)
{
    const auto mounts
        = ParseMountInfo("22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                         "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "40 28 8:17 / /media/anna/My\\040Photos rw master:3 - vfat /dev/sdb1 rw,fmask=0022\n"
                         "41 28 0:45 /@home /home rw - btrfs /dev/sda2 rw,subvol=/@home\n"
                         "short line\n"
                         "42 28 0:46 / /x rw no-separator here\n");
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[1].device, "/dev/sda1");
    EXPECT_EQ(mounts[1].deviceNumber, "8:1");
    EXPECT_EQ(mounts[2].mountPoint, "/media/anna/My Photos");
    EXPECT_EQ(mounts[2].type, "vfat");
    EXPECT_EQ(mounts[2].superOptions, "rw,fmask=0022");
    EXPECT_EQ(mounts[3].root, "/@home");
}

MountEntry Mount(std::string device, std::string point, std::string type, std::string root = "/",
    std::string superOptions = "")
{
    return { std::move(device), std::move(point), std::move(type), std::move(root), std::move(superOptions),
        "" };
}

// Only what a user would call a drive: whole file systems on block devices, and network shares.
TEST(LinuxFactParsers, MountsThatAreDrives)
{
    const BlockDeviceFacts disk { true, false, false };
    const BlockDeviceFacts stick { true, true, false };
    const BlockDeviceFacts ramDisk { true, false, true };
    const BlockDeviceFacts none {};
    struct Case {
        const char *name;
        MountEntry mount;
        BlockDeviceFacts device;
        std::optional<DriveKind> kind;
    };
    const Case cases[] = {
        { "root disk", Mount("/dev/sda1", "/", "ext4"), disk, DriveKind::Fixed },
        { "usb stick", Mount("/dev/sdb1", "/media/usb", "vfat"), stick, DriveKind::Removable },
        { "ntfs through fuse", Mount("/dev/sdc1", "/media/win", "fuseblk"), disk, DriveKind::Fixed },
        { "nfs", Mount("server:/x", "/mnt/share", "nfs4"), none, DriveKind::Network },
        { "samba", Mount("//nas/photos", "/mnt/win", "cifs"), none, DriveKind::Network },
        { "sshfs", Mount("anna@host:", "/home/anna/remote", "fuse.sshfs"), none, DriveKind::Network },
        { "cd", Mount("/dev/sr0", "/media/cdrom", "iso9660"), stick, DriveKind::Optical },
        { "zram disk", Mount("/dev/zram1", "/var/cache", "ext4"), ramDisk, DriveKind::Ram },
        { "zfs dataset", Mount("rpool/ROOT/debian", "/", "zfs"), none, DriveKind::Fixed },
        { "btrfs subvolume", Mount("/dev/sda2", "/home", "btrfs", "/@home", "rw,subvol=/@home"), disk,
            DriveKind::Fixed },
        { "bind mount of a folder", Mount("/dev/sda1", "/srv/bound", "ext4", "/home/anna/data"), disk,
            std::nullopt },
        { "container's bound file", Mount("/dev/vda", "/etc/hosts", "ext4", "/var/lib/docker/x/hosts"), disk,
            std::nullopt },
        { "bind inside a btrfs subvolume", Mount("/dev/sda2", "/srv", "btrfs", "/@home/x", "subvol=/@home"),
            disk, std::nullopt },
        { "sandbox tmpfs", Mount("model_tools_unavailable", "/mnt/sandboxing/env", "tmpfs"), none,
            std::nullopt },
        { "tmp in memory", Mount("tmpfs", "/tmp", "tmpfs"), none, std::nullopt },
        { "overlay of a container", Mount("overlay", "/", "overlay"), none, std::nullopt },
        { "snap", Mount("/dev/loop3", "/snap/core/1", "squashfs"), disk, std::nullopt },
        { "proc", Mount("proc", "/proc", "proc"), none, std::nullopt },
        { "cgroups", Mount("cgroup2", "/sys/fs/cgroup", "cgroup2"), none, std::nullopt },
        { "gvfs", Mount("gvfsd-fuse", "/run/user/1000/gvfs", "fuse.gvfsd-fuse"), none, std::nullopt },
        { "local type on no block device", Mount("none", "/mnt/odd", "ext4"), none, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyMount(c.mount, c.device), c.kind) << c.name;
}

TEST(LinuxFactParsers, SessionTypeOfTheProgramAndTheDesktop)
{
    EXPECT_EQ(SessionTypeText("xcb", "x11"), "X11");
    EXPECT_EQ(SessionTypeText("wayland", "wayland"), "Wayland");
    EXPECT_EQ(SessionTypeText("wayland-egl", ""), "Wayland");
    EXPECT_EQ(SessionTypeText("xcb", "wayland"), "X11 (Wayland session)");
    EXPECT_EQ(SessionTypeText("offscreen", "tty"), "offscreen (Terminal session)");
}

TEST(LinuxFactParsers, DriverFactsFromModuleListAndPrinterFiles)
{
    const char *dep = "kernel/drivers/gpu/drm/drm.ko.xz:\n"
                      "kernel/drivers/gpu/drm/i915/i915.ko.xz: kernel/drivers/gpu/drm/drm.ko.xz\n"
                      "kernel/drivers/gpu/drm/virtio/virtio-gpu.ko.zst: kernel/drivers/gpu/drm/drm.ko.xz\n";
    EXPECT_EQ(FindModuleFile(dep, "i915"), "kernel/drivers/gpu/drm/i915/i915.ko.xz");
    EXPECT_EQ(FindModuleFile(dep, "virtio_gpu"), "kernel/drivers/gpu/drm/virtio/virtio-gpu.ko.zst");
    EXPECT_EQ(FindModuleFile(dep, "i91"), "");

    EXPECT_EQ(ParsePpdFileVersion("*PPD-Adobe: \"4.3\"\n*FileVersion: \"1.2.3\"\n"), "1.2.3");
    EXPECT_EQ(ParseMajorMinor("1.2.3"), (std::pair { 1, 2 }));
    EXPECT_EQ(ParseMajorMinor("20"), (std::pair { 20, 0 }));
    EXPECT_EQ(ParseMajorMinor("v1"), std::nullopt);

    // A port never shows the credentials a device URI may carry.
    EXPECT_EQ(PortOfDeviceUri("smb://anna:secret@fileserver/office"), "smb://fileserver/office");
    EXPECT_EQ(PortOfDeviceUri("ipp://bob@printer.local:631/ipp/print"), "ipp://printer.local:631/ipp/print");
    EXPECT_EQ(PortOfDeviceUri("socket://192.168.1.20:9100"), "socket://192.168.1.20:9100");
    EXPECT_EQ(PortOfDeviceUri("usb://HP/LaserJet?serial=00X@1"), "usb://HP/LaserJet?serial=00X@1");
    EXPECT_EQ(PortOfDeviceUri("parallel:/dev/lp0"), "parallel:/dev/lp0");
}
