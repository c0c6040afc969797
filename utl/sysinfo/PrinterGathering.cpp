#include "utl/sysinfo/PrinterGathering.h"

#include "utl/sysinfo/LinuxFactParsers.h"

namespace sysinfo {

PrinterList GatherPrinters(const std::vector<std::string> &queues,
    const std::function<std::optional<PrinterFacts>(const std::string &queue)> &openPrinter,
    const std::function<std::optional<PrinterDriverFile>(const std::string &queue)> &openDriverFile)
{
    PrinterList list;
    for (const std::string &queue : queues) {
        std::optional<PrinterFacts> printer = openPrinter(queue);
        if (!printer) {
            list.complete = false;
            break;
        }
        const std::optional<PrinterDriverFile> driver = openDriverFile(queue);
        if (!driver)
            continue;
        printer->driverSize = driver->size;
        printer->driverDate = driver->modified;
        printer->driverVersion = ParseMajorMinor(ParsePpdFileVersion(driver->text));
        list.printers.push_back(std::move(*printer));
    }
    return list;
}

} // namespace sysinfo
