#pragma once

#include <string>

// Qt's print support and CUPS, which only the print dialog and the list of installed printers
// need, live in a module of their own beside the executable that is loaded the first time one
// of them is used: the window's start maps neither (CUPS alone brings TLS, Kerberos and service
// discovery with it).
inline constexpr char kPrintModuleFile[] = "libzizoridev-print.so";

// The print module's function `name`, the module loaded on first use from `folder` (ending with
// '/'; the executable's folder when empty) and kept loaded. A module that another user could
// have changed, or that is missing, damaged, does not load or lacks the function, gives nullptr,
// and `why` says so: "Unable to Load libzizoridev-print.so: " and the reason.
void *PrintModuleFunction(const char *name, std::string &why, const std::string &folder = {});

// The same, as a pointer to the function's type.
template <typename Function>
Function *PrintModuleEntry(const char *name, std::string &why, const std::string &folder = {})
{
    return reinterpret_cast<Function *>(PrintModuleFunction(name, why, folder));
}
