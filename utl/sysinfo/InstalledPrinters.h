#pragma once

#include "utl/sysinfo/SysInfoFacts.h"

namespace sysinfo {

// The printers Qt sees through CUPS, with their drivers and ports. Only the print module
// (utl/PrintModule.h) holds this, so that nothing else maps Qt's print support or CUPS.
PrinterList InstalledPrinters();

} // namespace sysinfo

// The print module's entry for the list above: fills `list`.
extern "C" void ZizoridevInstalledPrinters(sysinfo::PrinterList *list);
inline constexpr char kInstalledPrintersEntryName[] = "ZizoridevInstalledPrinters";
using InstalledPrintersEntry = decltype(ZizoridevInstalledPrinters);
