// The entries of the print module libzizoridev-print.so, which holds everything of the program
// that needs Qt's print support or CUPS; the window module loads it when it first needs either.

#include "utl/about/PrintRun.h"
#include "utl/about/WUtlPrintDialog.h"
#include "utl/sysinfo/InstalledPrinters.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int ZizoridevPrintJob(const PrintJob *job)
{
    WUtlPrintDialog print;
    print.SetJob(*job);
    return print.DoModal();
}

extern "C" __attribute__((visibility("default"))) void ZizoridevInstalledPrinters(sysinfo::PrinterList *list)
{
    *list = sysinfo::InstalledPrinters();
}

static_assert(std::is_same_v<decltype(&ZizoridevPrintJob), PrintJobEntry *>);
static_assert(std::is_same_v<decltype(&ZizoridevInstalledPrinters), InstalledPrintersEntry *>);
