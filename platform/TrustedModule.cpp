#include "TrustedModule.h"

#include "SharedLibraryFile.h"
#include "TrustedFile.h"

#include <dlfcn.h>

void *OpenTrustedModule(const std::string &path, std::string &why)
{
    if (std::string reason = UntrustedFileReason(path); !reason.empty()) {
        why = std::move(reason);
        return nullptr;
    }
    if (!IsIntactSharedLibrary(path)) {
        why = "missing or damaged: " + path;
        return nullptr;
    }
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *reason = dlerror();
        why = reason != nullptr ? reason : path;
    }
    return module;
}
