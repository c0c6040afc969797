#include "utl/PrintModule.h"

#include "platform/ProgramFolder.h"
#include "platform/SharedLibraryFile.h"
#include "platform/TrustedFile.h"

#include <dlfcn.h>

void *PrintModuleFunction(const char *name, std::string &why, const std::string &folder)
{
    const std::string path = (folder.empty() ? ExecutableFolder() : folder) + kPrintModuleFile;
    const auto refuse = [&why](const std::string &reason) -> void * {
        why = std::string("Unable to Load ") + kPrintModuleFile + ": " + reason;
        return nullptr;
    };
    // The checks the window module gets: code that another user could have planted is not run,
    // and a file cut short would kill the process inside dlopen rather than fail it.
    if (const std::string reason = UntrustedFileReason(path); !reason.empty())
        return refuse(reason);
    if (!IsIntactSharedLibrary(path))
        return refuse("missing or damaged: " + path);
    // Never closed: Qt keeps the print plugins it loads on the module's behalf. A second call
    // gets the handle of the first.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *reason = dlerror();
        return refuse(reason != nullptr ? reason : path);
    }
    void *function = dlsym(module, name);
    if (function == nullptr)
        return refuse(std::string("no ") + name + " in " + path);
    return function;
}
