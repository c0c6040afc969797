/*
 * Parses text the caller has already read, such as cpuinfo, meminfo, mountinfo and modules.dep,
 * and opens no file itself. The line-based parsers hand a lambda to ForEachLine, which passes
 * views into the caller's text; what they return is copied into strings or numbers, so it outlives
 * the input. Lines that do not fit the expected form are passed over. ClassifyMount then takes an
 * entry made by ParseMountInfo, together with facts about its device, and decides which kind of
 * drive it is, if it is one.
 */
#include "utl/sysinfo/LinuxFactParsers.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sysinfo {

namespace {

    std::string_view Trim(std::string_view text)
    {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!text.empty() && space(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && space(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // Calls each(line) for every line of text.
    template <typename F> void ForEachLine(std::string_view text, F each)
    {
        while (!text.empty()) {
            // Without a newline, end is npos and substr takes the whole rest, so an unfinished
            // last line is still delivered. A newline at the very end adds no empty line. The
            // callback cannot stop the loop; callers that want the first hit must ignore later
            // lines themselves.
            const std::size_t end = text.find('\n');
            each(text.substr(0, end));
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
    }

    // "key : value" lines of /proc/cpuinfo and /proc/meminfo.
    bool SplitField(std::string_view line, std::string_view &key, std::string_view &value)
    {
        // Only the first colon splits the line, so the value may contain colons of its own.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        key = Trim(line.substr(0, colon));
        value = Trim(line.substr(colon + 1));
        return true;
    }

    // Reads a leading decimal number and moves text past it.
    bool TakeNumber(std::string_view &text, int &out)
    {
        // from_chars skips no leading blanks, so callers must have removed them. On failure, which
        // includes a number too large for int, both text and out stay as they were.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (error != std::errc() || end == text.data())
            return false;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        return true;
    }

    bool HasWord(std::string_view words, std::string_view word)
    {
        // Compares whole words, so "fpu" is not found in "fpu_exception". Two blanks in a row only
        // produce an empty word.
        while (!words.empty()) {
            const std::size_t end = words.find(' ');
            if (words.substr(0, end) == word)
                return true;
            if (end == std::string_view::npos)
                break;
            words.remove_prefix(end + 1);
        }
        return false;
    }

    bool StartsWith(std::string_view text, std::string_view prefix)
    {
        // substr shortens itself to the text's length, so a text shorter than the prefix simply
        // compares unequal.
        return text.substr(0, prefix.size()) == prefix;
    }

    // File systems of the kernel's own state, and read-only images (the squashfs of packaged
    // applications), which hold no data of the user's.
    // Overlays and the helpers of container runtimes show other file systems again.
    constexpr std::array<std::string_view, 30> PseudoTypes { "proc", "sysfs", "devtmpfs", "devpts", "cgroup",
        "cgroup2", "securityfs", "pstore", "bpf", "debugfs", "tracefs", "configfs", "fusectl", "mqueue",
        "hugetlbfs", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "nfsd",
        "fuse.gvfsd-fuse", "fuse.portal", "squashfs", "overlay", "aufs", "fuse.lxcfs", "shiftfs",
        "fuse.snapfuse" };
    constexpr std::array<std::string_view, 15> NetworkTypes { "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs",
        "afs", "ceph", "glusterfs", "9p", "fuse.sshfs", "fuse.rclone", "davfs", "fuse.davfs2",
        "fuse.glusterfs" };
    constexpr std::array<std::string_view, 2> OpticalTypes { "iso9660", "udf" };
    constexpr std::array<std::string_view, 2> MemoryTypes { "tmpfs", "ramfs" };
    constexpr std::array<std::string_view, 1> PoolTypes { "zfs" };

    // Whether a comma-separated option list holds exactly `option`.
    bool HasOption(std::string_view options, std::string_view option)
    {
        // Whole options are compared: "subvol=/@" is not found in a list that holds
        // "subvol=/@home".
        while (!options.empty()) {
            const std::size_t end = options.find(',');
            if (options.substr(0, end) == option)
                return true;
            if (end == std::string_view::npos)
                break;
            options.remove_prefix(end + 1);
        }
        return false;
    }

    template <std::size_t N> bool IsOneOf(std::string_view value, const std::array<std::string_view, N> &set)
    {
        return std::find(set.begin(), set.end(), value) != set.end();
    }

    // Linux treats "-" and "_" in module names as the same, so both sides of a comparison go
    // through here: "snd-hda-intel" becomes "snd_hda_intel".
    std::string ModuleKey(std::string_view name)
    {
        std::string key(name);
        std::replace(key.begin(), key.end(), '-', '_');
        return key;
    }

} // namespace

// "6.8.0-45-generic" gives 6, 8 and 0; whatever follows the third number is ignored. A release
// with no dot after its first number gets 0 for the other two.
KernelVersion ParseKernelRelease(std::string_view release)
{
    KernelVersion version;
    if (!TakeNumber(release, version.major) || release.empty() || release.front() != '.')
        return { version.major, 0, 0 };
    release.remove_prefix(1);
    // "6.8-rc1" ends here, with major and minor already stored.
    if (!TakeNumber(release, version.minor) || release.empty() || release.front() != '.')
        return version;
    release.remove_prefix(1);
    if (!TakeNumber(release, version.build))
        version.build = 0;
    return version;
}

std::string ParseOsReleasePrettyName(std::string_view text)
{
    std::string name;
    ForEachLine(text, [&name](std::string_view line) {
        line = Trim(line);
        // The first line that yields a non-empty name wins. An empty PRETTY_NAME leaves name
        // empty, so a later line can still set it.
        if (!name.empty() || !StartsWith(line, "PRETTY_NAME="))
            return;
        // 12 is the length of "PRETTY_NAME=".
        std::string_view value = line.substr(12);
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front()) {
            const char quote = value.front();
            value = value.substr(1, value.size() - 2);
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Inside double quotes a backslash escapes the next character, as in a shell.
                if (quote == '"' && value[i] == '\\' && i + 1 < value.size())
                    ++i;
                name.push_back(value[i]);
            }
        } else {
            name = std::string(value);
        }
    });
    return name;
}

CpuInfo ParseCpuInfo(std::string_view text)
{
    CpuInfo info;
    // Names from keys that other processor architectures use wait here until the end, so that a
    // "model name" further down still takes precedence.
    std::string fallbackModel;
    // The file repeats its block for each processor: the first non-empty model is kept, and
    // floatingPoint is only ever switched on, so one block that reports it is enough.
    ForEachLine(text, [&](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!SplitField(line, key, value))
            return;
        if (key == "model name" && info.model.empty())
            info.model = std::string(value);
        else if ((key == "cpu model" || key == "Hardware" || key == "cpu") && fallbackModel.empty())
            fallbackModel = std::string(value);
        else if (key == "fpu" && value == "yes")
            info.floatingPoint = true;
        else if (key == "flags" && HasWord(value, "fpu"))
            info.floatingPoint = true;
        else if (key == "Features"
            && (HasWord(value, "fp") || HasWord(value, "vfp") || HasWord(value, "vfpv3")))
            info.floatingPoint = true;
    });
    if (info.model.empty())
        info.model = fallbackModel;
    return info;
}

MemInfo ParseMemInfo(std::string_view text)
{
    MemInfo info;
    std::uint64_t memFree = 0;
    bool hasAvailable = false;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!SplitField(line, key, value))
            return;
        std::uint64_t number = 0;
        // Parsing stops at the first character that is not a digit, so "16318480 kB" gives
        // 16318480. SplitField has trimmed the padding, which from_chars would reject.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc())
            return;
        // The file's "kB" are units of 1024 bytes.
        if (key == "MemTotal")
            info.totalKb = number;
        else if (key == "MemFree")
            memFree = number;
        else if (key == "MemAvailable") {
            info.availableKb = number;
            hasAvailable = true;
        } else if (key == "SwapTotal")
            info.swapTotalKb = number;
        else if (key == "SwapFree")
            info.swapFreeKb = number;
    });
    // Older kernels have no MemAvailable line. MemFree stands in for it, though it is usually
    // lower because it leaves out reclaimable cache. The flag, rather than a test for 0, lets a
    // reported 0 stand.
    if (!hasAvailable)
        info.availableKb = memFree;
    return info;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text)
{
    // The kernel writes blanks and backslashes in paths as three octal digits: "\040" becomes (0
    // << 6) | (4 << 3) | 0 = 32, a space. Decoding must come after the split into fields, or such
    // a path would fall apart. A backslash without three octal digits after it stays as it is.
    const auto decode = [](std::string_view field) {
        std::string out;
        for (std::size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()) {
                const auto octal = [](char c) { return c >= '0' && c <= '7'; };
                if (octal(field[i + 1]) && octal(field[i + 2]) && octal(field[i + 3])) {
                    out.push_back(static_cast<char>(
                        ((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
                    // Skips the three digits; the loop's own increment passes the backslash.
                    i += 3;
                    continue;
                }
            }
            out.push_back(field[i]);
        }
        return out;
    };
    std::vector<MountEntry> mounts;
    ForEachLine(text, [&](std::string_view line) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        std::vector<std::string_view> fields;
        // The limit bounds the work on one line; a line whose separator lies beyond the 64th field
        // is dropped below.
        while (fields.size() < 64) {
            // On a rest of blanks only, the search returns npos; min turns that into the size,
            // because substr would throw on npos.
            line = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
            if (line.empty())
                break;
            const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
            fields.push_back(line.substr(0, end));
            line.remove_prefix(end);
        }
        // The number of optional fields varies, so the type is found by the lone "-" and not by
        // position. In "31 1 8:2 / /home rw shared:5 - ext4 /dev/sda2 rw" it has index 7, with
        // ext4 and /dev/sda2 behind it. Six fields must come before it and two after;
        // super-options may be absent.
        const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6
            || fields.end() - separator < 3)
            return;
        MountEntry mount;
        mount.deviceNumber = std::string(fields[2]);
        mount.root = decode(fields[3]);
        mount.mountPoint = decode(fields[4]);
        mount.type = decode(separator[1]);
        mount.device = decode(separator[2]);
        if (fields.end() - separator > 3)
            mount.superOptions = decode(separator[3]);
        mounts.push_back(std::move(mount));
    });
    return mounts;
}

std::optional<DriveKind> ClassifyMount(const MountEntry &mount, const BlockDeviceFacts &device)
{
    // nullopt means the mount is not a drive to show. This test must precede the "nfs" prefix test
    // below, which would otherwise take the kernel's "nfsd" for a network drive.
    if (IsOneOf(mount.type, PseudoTypes) || IsOneOf(mount.type, MemoryTypes))
        return std::nullopt;
    // A bind mount shows a folder of a file system that is (or could be) mounted whole
    // elsewhere; btrfs mounts its subvolumes with their folder as the root.
    if (mount.root != "/"
        && !(mount.type == "btrfs" && HasOption(mount.superOptions, "subvol=" + mount.root)))
        return std::nullopt;
    // Network and pool types are settled before the device is looked at, since their source is a
    // server or pool name and the block device test would discard them. The prefix also takes in
    // nfs variants that the table does not list.
    if (IsOneOf(mount.type, NetworkTypes) || StartsWith(mount.type, "nfs"))
        return DriveKind::Network;
    // Disk file systems that name a pool, not a device, as their source.
    if (IsOneOf(mount.type, PoolTypes))
        return DriveKind::Fixed;
    if (!device.isBlockDevice)
        return std::nullopt;
    // The file system type goes before the removable flag, so a disc in a removable drive counts
    // as optical.
    if (IsOneOf(mount.type, OpticalTypes))
        return DriveKind::Optical;
    if (device.inMemory)
        return DriveKind::Ram;
    return device.removable ? DriveKind::Removable : DriveKind::Fixed;
}

// Names the display system the program uses and adds the session's when the two differ: "xcb" in a
// "wayland" session gives "X11 (Wayland session)", and an empty platform name with "x11" gives
// "X11 session".
std::string SessionTypeText(std::string_view platformName, std::string_view xdgSessionType)
{
    const auto kindOf = [](std::string_view name) -> std::string {
        if (name == "xcb" || name == "x11")
            return "X11";
        // A prefix test, so that platform names such as "wayland-egl" count as Wayland too.
        if (StartsWith(name, "wayland"))
            return "Wayland";
        if (name == "tty")
            return "Terminal";
        return std::string(name);
    };
    const std::string program = kindOf(platformName);
    const std::string session = kindOf(xdgSessionType);
    if (session.empty() || session == program)
        return program;
    if (program.empty())
        return session + " session";
    return program + " (" + session + " session)";
}

// "2.4.7" gives 2 and 4, and "2" or "2.x" gives 2 and 0; only a text without a leading number
// gives nullopt.
std::optional<std::pair<int, int>> ParseMajorMinor(std::string_view text)
{
    text = Trim(text);
    int major = 0;
    int minor = 0;
    if (!TakeNumber(text, major))
        return std::nullopt;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        if (!TakeNumber(text, minor))
            minor = 0;
    }
    return std::pair { major, minor };
}

std::string ParsePpdFileVersion(std::string_view text)
{
    std::string version;
    ForEachLine(text, [&version](std::string_view line) {
        // The keyword must start the line, and the first non-empty version is kept.
        if (!version.empty() || !StartsWith(line, "*FileVersion:"))
            return;
        std::string_view value = Trim(line.substr(13));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        version = std::string(value);
    });
    return version;
}

std::string PortOfDeviceUri(std::string_view uri)
{
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string_view::npos)
        return std::string(uri);
    const std::size_t authority = scheme + 3;
    // The authority ends at the first "/", "?" or "#", so an "@" in the path or query is not
    // mistaken for the end of the user part.
    const std::size_t end = std::min(uri.find_first_of("/?#", authority), uri.size());
    // Searching from the right removes a user part that itself contains an "@" as a whole.
    const std::size_t at = uri.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < authority)
        return std::string(uri);
    return std::string(uri.substr(0, authority)) + std::string(uri.substr(at + 1));
}

// Each line reads "path: dependencies". The path is returned as the file spells it:
// "snd-hda-intel" finds "kernel/sound/pci/hda/snd_hda_intel.ko.zst". An empty string means that no
// line matched.
std::string FindModuleFile(std::string_view modulesDep, std::string_view module)
{
    const std::string wanted = ModuleKey(module);
    std::string found;
    ForEachLine(modulesDep, [&](std::string_view line) {
        if (!found.empty())
            return;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view path = line.substr(0, colon);
        std::string_view base
            = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
        // Cutting at ".ko" also drops a compression suffix such as ".zst" or ".xz". Only the file
        // name is searched, so folder names play no part.
        const std::size_t ko = base.find(".ko");
        if (ko == std::string_view::npos)
            return;
        if (ModuleKey(base.substr(0, ko)) == wanted)
            found = std::string(path);
    });
    return found;
}

} // namespace sysinfo
