#include "WindowModule.h"

#include "familydb/ErrorLog.h"
#include "platform/SharedLibraryFile.h"
#include "platform/TrustedFile.h"

#include <dlfcn.h>
#include <iostream>

namespace {

int Refuse(const std::string &reason)
{
    const std::string text = std::string("Unable to Load ") + kWindowModuleFile + ": " + reason;
    std::cerr << "zizoridev: " << text << '\n';
    OpenProcessErrorLog();
    ProcessErrorLog().WriteLine(text);
    return 1;
}

} // namespace

int RunWindowModule(const std::string &programFolder, int argc, char *argv[])
{
    const std::string path = programFolder + kWindowModuleFile;
    // Code that another user could have planted is not run, least of all as root.
    if (const std::string reason = UntrustedFileReason(path); !reason.empty())
        return Refuse(reason);
    // A file cut short would kill the process inside dlopen rather than fail it.
    if (!IsIntactSharedLibrary(path))
        return Refuse("missing or damaged: " + path);
    // RTLD_LOCAL and an executable that exports nothing: the module's own copies of the
    // program's state are the only ones it uses.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *reason = dlerror();
        return Refuse(reason != nullptr ? reason : path);
    }
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr)
        return Refuse(std::string("no ") + kWindowEntryName + " in " + path);
    return entry(argc, argv);
}
