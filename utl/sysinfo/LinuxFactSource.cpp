#include "utl/sysinfo/LinuxFactSource.h"

#include "platform/ProgramFolder.h"
#include "utl/ConfigLookup.h"
#include "utl/PrintModule.h"
#include "utl/WBoxID.h"

#include "utl/sysinfo/FileListing.h"
#include "utl/sysinfo/FilePrefix.h"
#include "utl/sysinfo/InstalledPrinters.h"
#include "utl/sysinfo/LinuxFactParsers.h"
#include "utl/sysinfo/MountedDrives.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace sysinfo {

namespace {

    // Network file systems that do not answer within this time give no line.
    constexpr std::chrono::milliseconds NetworkAnswerLimit { 2000 };
    // The /proc and /sys files read here are small; anything longer is not theirs.
    constexpr std::size_t MaxFactFileSize = 4u * 1024 * 1024;

    std::string ReadSmallFile(const std::filesystem::path &path)
    {
        return ReadFilePrefix(path, MaxFactFileSize);
    }

    FileTime ModificationTime(const struct stat &info)
    {
        return FileTime(std::chrono::seconds(info.st_mtim.tv_sec));
    }

    std::string Environment(const char *name)
    {
        const char *value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }

    // Qt's name of the user's locale, with the C library's own where it says more
    // ("de_DE (de_DE.UTF-8)").
    std::string LocaleText()
    {
        const std::string name = QLocale::system().name().toStdString();
        const char *c = std::setlocale(LC_CTYPE, nullptr);
        const std::string library = c ? std::string(c) : std::string();
        if (library.empty() || library == name || library == "C" || library == "POSIX")
            return name;
        return name + " (" + library + ")";
    }

    std::string KernelRelease()
    {
        struct utsname names { };
        return uname(&names) == 0 ? std::string(names.release) : std::string();
    }

    // The DRM driver of the first graphics card, with its version and module file where the
    // system tells them.
    void AddDisplayDriver(DisplayFacts &facts)
    {
        std::error_code ec;
        std::vector<std::filesystem::path> cards;
        for (std::filesystem::directory_iterator it("/sys/class/drm", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos)
                cards.push_back(it->path());
        }
        std::sort(cards.begin(), cards.end());
        for (const auto &card : cards) {
            const std::filesystem::path driver
                = std::filesystem::read_symlink(card / "device" / "driver", ec);
            if (ec || driver.filename().empty())
                continue;
            const std::string name = driver.filename().string();
            facts.driver = name;
            if (const auto version = ParseMajorMinor(ReadSmallFile("/sys/module/" + name + "/version"))) {
                facts.driverVersionMajor = version->first;
                facts.driverVersionMinor = version->second;
            }
            const std::filesystem::path modules = "/lib/modules/" + KernelRelease();
            const std::string file = FindModuleFile(ReadSmallFile(modules / "modules.dep"), name);
            struct stat info { };
            if (!file.empty() && stat((modules / file).c_str(), &info) == 0 && S_ISREG(info.st_mode))
                facts.driverFile
                    = DriverFileFacts { static_cast<std::uint64_t>(info.st_size), ModificationTime(info) };
            return;
        }
    }

} // namespace

SystemFacts LinuxFactSource::System()
{
    SystemFacts facts;
    struct utsname names { };
    if (uname(&names) == 0) {
        facts.kernelName = names.sysname;
        const KernelVersion version = ParseKernelRelease(names.release);
        facts.versionMajor = version.major;
        facts.versionMinor = version.minor;
        facts.buildNumber = version.build;
    }
    std::string osRelease = ReadSmallFile("/etc/os-release");
    if (osRelease.empty())
        osRelease = ReadSmallFile("/usr/lib/os-release");
    facts.distribution = ParseOsReleasePrettyName(osRelease);
    facts.qtVersion = qVersion();
    facts.sessionType
        = SessionTypeText(QGuiApplication::platformName().toStdString(), Environment("XDG_SESSION_TYPE"));
    facts.desktop = Environment("XDG_CURRENT_DESKTOP");
    if (facts.desktop.empty())
        facts.desktop = Environment("DESKTOP_SESSION");
    facts.locale = LocaleText();

    const CpuInfo cpu = ParseCpuInfo(ReadSmallFile("/proc/cpuinfo"));
    facts.processor = cpu.model;
    facts.mathCoprocessor = cpu.floatingPoint;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    facts.processorCount = processors > 0 ? static_cast<unsigned long>(processors) : 1;

    const MemInfo memory = ParseMemInfo(ReadSmallFile("/proc/meminfo"));
    facts.totalPhysicalKb = memory.totalKb;
    facts.availablePhysicalKb = memory.availableKb;
    facts.totalSwapKb = memory.swapTotalKb;
    facts.freeSwapKb = memory.swapFreeKb;

    facts.drives = GatherDrives(
        ParseMountInfo(ReadSmallFile("/proc/self/mountinfo")), DescribeBlockDevice, NetworkAnswerLimit);
    facts.libraryFolder = SystemLibraryFolder();
    const char *temp = std::getenv("TMPDIR");
    facts.tempFolder = temp && *temp ? temp : "/tmp";
    WBoxID box;
    if (box.LoadBoxFile() == BoxLoadResult::Matched)
        facts.boxName = box.BoxName();
    return facts;
}

std::optional<DisplayFacts> LinuxFactSource::Display()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    DisplayFacts facts;
    const QString description = (screen->manufacturer() + " " + screen->model()).trimmed();
    if (!description.isEmpty())
        facts.description = description.toStdString();
    AddDisplayDriver(facts);
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    facts.width = size.width();
    facts.height = size.height();
    facts.bitsPerPixel = screen->depth();
    return facts;
}

PrinterList LinuxFactSource::Printers()
{
    std::string why;
    const auto installedPrinters = PrintModuleEntry<InstalledPrintersEntry>(kInstalledPrintersEntryName, why);
    // Without the print module no printer can be asked about: the list stops before its first
    // printer, as when the first one cannot be opened.
    if (installedPrinters == nullptr)
        return PrinterList { {}, false };
    PrinterList list;
    installedPrinters(&list);
    return list;
}

std::string LinuxFactSource::ProgramsFolder() { return UtlGetProgramsDir(); }

std::string LinuxFactSource::ConfigFolder() { return UtlGetConfigDir(); }

std::string LinuxFactSource::SystemLibraryFolder()
{
    // The folder the C library was loaded from is the system's shared-library folder, whatever
    // the distribution's layout (multiarch or not, merged /usr or not).
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&::getpid), &info) != 0 && info.dli_fname) {
        std::error_code ec;
        const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec)
            return library.parent_path().string();
    }
    return "/usr/lib";
}

std::string LinuxFactSource::OwnProgramFolder() { return ExecutableFolder(); }

std::vector<FileFacts> LinuxFactSource::ListFiles(const std::string &folder, const FileSelection &selection)
{
    return ListFolderFiles(folder, selection);
}

} // namespace sysinfo
