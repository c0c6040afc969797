#include "utl/sysinfo/InstalledPrinters.h"

#include "utl/sysinfo/FilePrefix.h"
#include "utl/sysinfo/LinuxFactParsers.h"
#include "utl/sysinfo/PrinterGathering.h"

#include <QPrinterInfo>

#include <cups/cups.h>
#include <cups/ppd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace sysinfo {

namespace {

    // A driver file is a few hundred kilobytes; anything longer is not one.
    constexpr std::size_t MaxDriverFileSize = 4u * 1024 * 1024;

    std::optional<PrinterDriverFile> ReadDriverFile(const std::string &path, std::optional<FileTime> modified)
    {
        std::ifstream in(path, std::ios::binary);
        struct stat info { };
        if (!in || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        PrinterDriverFile file;
        file.size = static_cast<std::uint64_t>(info.st_size);
        file.modified = modified.value_or(FileTime(std::chrono::seconds(info.st_mtim.tv_sec)));
        file.text = ReadFilePrefix(path, MaxDriverFileSize);
        return file;
    }

    // A queue's driver file: CUPS's copy of it where the user may read that, else the copy the
    // CUPS server hands out (its own folder is often for the lp group only).
    std::optional<PrinterDriverFile> OpenPrinterDriverFile(const std::string &queue)
    {
        if (queue.empty() || queue.find('/') != std::string::npos)
            return std::nullopt;
        if (auto local = ReadDriverFile("/etc/cups/ppd/" + queue + ".ppd", std::nullopt))
            return local;
        char path[1024] = "";
        time_t modified = 0;
        // CUPS has no other call that hands out a queue's description file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const http_status_t status
            = cupsGetPPD3(CUPS_HTTP_DEFAULT, queue.c_str(), &modified, path, sizeof path);
#pragma GCC diagnostic pop
        if (status != HTTP_STATUS_OK || path[0] == '\0')
            return std::nullopt;
        std::optional<PrinterDriverFile> file
            = ReadDriverFile(path, FileTime(std::chrono::seconds(modified)));
        unlink(path); // the copy is the caller's to remove
        return file;
    }

} // namespace

PrinterList InstalledPrinters()
{
    // Qt tells no printer's port: CUPS names the device each queue prints to.
    cups_dest_t *dests = nullptr;
    const int destCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> queues;
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        queues.push_back(name.toStdString());
    const auto openPrinter = [&](const std::string &queue) -> std::optional<PrinterFacts> {
        const QPrinterInfo printer = QPrinterInfo::printerInfo(QString::fromStdString(queue));
        if (printer.isNull())
            return std::nullopt; // gone since it was listed
        PrinterFacts facts;
        facts.name = queue;
        facts.driver = printer.makeAndModel().toStdString();
        if (const cups_dest_t *dest = cupsGetDest(queue.c_str(), nullptr, destCount, dests)) {
            if (const char *uri = cupsGetOption("device-uri", dest->num_options, dest->options))
                facts.port = PortOfDeviceUri(uri);
        }
        return facts;
    };
    PrinterList list = GatherPrinters(queues, openPrinter, OpenPrinterDriverFile);
    cupsFreeDests(destCount, dests);
    return list;
}

} // namespace sysinfo
