#include "utl/PrintModule.h"

#include "platform/ProgramFolder.h"
#include "platform/TrustedModule.h"

#include <dlfcn.h>

void *PrintModuleFunction(const char *name, std::string &why, const std::string &folder)
{
    const std::string path = (folder.empty() ? ExecutableFolder() : folder) + kPrintModuleFile;
    const auto refuse = [&why](const std::string &reason) -> void * {
        why = std::string("Unable to Load ") + kPrintModuleFile + ": " + reason;
        return nullptr;
    };
    // Never closed: Qt keeps the print plugins it loads on the module's behalf. A second call
    // gets the handle of the first.
    std::string reason;
    void *module = OpenTrustedModule(path, reason);
    if (module == nullptr)
        return refuse(reason);
    void *function = dlsym(module, name);
    if (function == nullptr)
        return refuse(std::string("no ") + name + " in " + path);
    return function;
}
