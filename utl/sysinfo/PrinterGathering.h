#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sysinfo {

// A printer's driver file (its PPD), opened: its size, its time and its text.
struct PrinterDriverFile {
    std::uint64_t size = 0;
    FileTime modified;
    std::string text;
};

// The printers' rows, queue by queue in the order given. `openPrinter` gives a queue's name,
// driver and port, or nothing when the queue cannot be opened: gathering stops there and the
// list is incomplete. `openDriverFile` gives the queue's driver file, or nothing when it cannot
// be opened: that printer gets no row.
PrinterList GatherPrinters(const std::vector<std::string> &queues,
    const std::function<std::optional<PrinterFacts>(const std::string &queue)> &openPrinter,
    const std::function<std::optional<PrinterDriverFile>(const std::string &queue)> &openDriverFile);

} // namespace sysinfo
