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

TEST(LinuxFactParsers, MountsAreDecodedAndClassified)
{
    const auto mounts = ParseMounts("/dev/sda1 / ext4 rw,relatime 0 0\n"
                                    "proc /proc proc rw 0 0\n"
                                    "/dev/sdb1 /media/anna/My\\040Photos vfat rw 0 0\n"
                                    "short line\n");
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[2].device, "/dev/sdb1");
    EXPECT_EQ(mounts[2].mountPoint, "/media/anna/My Photos");
    EXPECT_EQ(mounts[2].type, "vfat");

    struct Case {
        const char *point;
        const char *type;
        bool removable;
        std::optional<DriveKind> kind;
    };
    const Case cases[] = {
        { "/", "ext4", false, DriveKind::Fixed },
        { "/media/usb", "vfat", true, DriveKind::Removable },
        { "/mnt/share", "nfs4", false, DriveKind::Network },
        { "/mnt/win", "cifs", false, DriveKind::Network },
        { "/home/anna/remote", "fuse.sshfs", false, DriveKind::Network },
        { "/media/cdrom", "iso9660", true, DriveKind::Optical },
        { "/media/dvd", "udf", true, DriveKind::Optical },
        { "/tmp", "tmpfs", false, DriveKind::Ram },
        { "/run", "tmpfs", false, std::nullopt },
        { "/run/user/1000", "tmpfs", false, std::nullopt },
        { "/dev/shm", "tmpfs", false, std::nullopt },
        { "/runaway", "tmpfs", false, DriveKind::Ram },
        { "/proc", "proc", false, std::nullopt },
        { "/sys/fs/cgroup", "cgroup2", false, std::nullopt },
        { "/proc/fs/nfsd", "nfsd", false, std::nullopt },
        { "/snap/core/1", "squashfs", false, std::nullopt },
        { "/run/user/1000/gvfs", "fuse.gvfsd-fuse", false, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyMount({ "dev", c.point, c.type }, c.removable), c.kind) << c.point << " " << c.type;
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
