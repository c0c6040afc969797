#include "WindowModule.h"

#include "familydb/ErrorLog.h"
#include "platform/TrustedModule.h"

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
    // RTLD_LOCAL and an executable that exports nothing: the module's own copies of the
    // program's state are the only ones it uses.
    std::string reason;
    void *module = OpenTrustedModule(path, reason);
    if (module == nullptr)
        return Refuse(reason);
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr)
        return Refuse(std::string("no ") + kWindowEntryName + " in " + path);
    return entry(argc, argv);
}
