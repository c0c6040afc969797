#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The facts the System Info categories show, gathered by a SysInfoFactSource. Plain values, so
// that the line formats can be checked on facts a test supplies.
namespace sysinfo {

// What kind of storage a mounted file system is; the kind picks the suffix of its line.
enum class DriveKind {
    Removable, //!< a medium that can be taken out (USB stick, card): no suffix
    Fixed, //!< a built-in disk: no suffix
    Network, //!< a file system served by another machine: "(Network drive)"
    Optical, //!< a CD, DVD or Blu-ray medium: "(CD-ROM drive)"
    Ram, //!< held in memory (tmpfs, ramfs): "(Ram drive)"
};

struct DriveFacts {
    std::string mountPoint; // stands where a drive letter stood
    DriveKind kind = DriveKind::Fixed;
    std::uint64_t freeKb = 0; // space the user may still fill, in KB (1024 bytes)
};

struct SystemFacts {
    std::string kernelName; // uname's system name, "Linux"
    int versionMajor = 0; // from the kernel release "6.1.0-18-amd64": 6
    int versionMinor = 0; // 1
    int buildNumber = 0; // the number after them: 0
    std::string distribution; // PRETTY_NAME of os-release; empty when unknown
    // What a fault report on this platform needs besides; each empty when unknown.
    std::string qtVersion; // of the Qt libraries the program runs with
    std::string sessionType; // "X11", "Wayland", ...: SessionTypeText
    std::string desktop; // $XDG_CURRENT_DESKTOP, or the session's name
    std::string locale; // "de_DE", with the C library's locale where it differs: "de_DE (de_DE.UTF-8)"
    std::string processor; // the processor's model name; empty when unknown
    unsigned long processorCount = 0;
    bool mathCoprocessor = false;
    std::uint64_t totalPhysicalKb = 0;
    std::uint64_t availablePhysicalKb = 0;
    std::uint64_t totalSwapKb = 0;
    std::uint64_t freeSwapKb = 0;
    std::vector<DriveFacts> drives; // only file systems whose free space could be read
    std::string libraryFolder; // the system's shared-library folder
    std::string tempFolder; // $TMPDIR or /tmp
    std::optional<std::string> boxName; // only when the program's own box file matched
};

// A file's modification time, kept as a point in time; formatting picks UTC or local time.
using FileTime = std::chrono::sys_seconds;

struct DriverFileFacts {
    std::uint64_t size = 0;
    FileTime modified;
};

struct DisplayFacts {
    std::optional<std::string> description; // the screen's maker and model, when the system tells them
    std::optional<std::string> driver; // the display driver's name
    int driverVersionMajor = 0;
    int driverVersionMinor = 0;
    std::optional<DriverFileFacts> driverFile; // the driver's file, when it is a file
    int width = 0; // in device pixels
    int height = 0;
    int bitsPerPixel = 0; // planes × bits per pixel
};

struct PrinterFacts {
    std::string name;
    std::string driver; // empty when unknown
    std::optional<std::pair<int, int>> driverVersion; // major, minor
    std::optional<FileTime> driverDate;
    std::optional<std::uint64_t> driverSize;
    std::string port; // empty when unknown
};

struct PrinterList {
    std::vector<PrinterFacts> printers; // in the order the system listed them
    bool complete = true; // false when gathering stopped at a printer that could not be opened
};

struct FileFacts {
    std::string name; // without its folder
    std::string version; // FileVersion of its version resource; empty when it has none
    FileTime modified;
    std::uint64_t size = 0;
};

} // namespace sysinfo
