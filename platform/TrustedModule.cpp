/*
 * Opens a library only after two checks in turn; a failed one fills the reason and returns before
 * dlopen runs.
 */
#include "TrustedModule.h"

#include "SharedLibraryFile.h"
#include "TrustedFile.h"

#include <dlfcn.h>

void *OpenTrustedModule(const std::string &path, std::string &why, ModuleBinding binding)
{
    if (std::string reason = UntrustedFileReason(path); !reason.empty()) {
        why = std::move(reason);
        return nullptr;
    }
    if (!IsIntactSharedLibrary(path)) {
        why = "missing or damaged: " + path;
        return nullptr;
    }
    void *module = dlopen(path.c_str(), (binding == ModuleBinding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (module == nullptr) {
        // Reading dlerror clears its message, so it is called once and the result kept.
        const char *reason = dlerror();
        why = reason != nullptr ? reason : path;
    }
    return module;
}
