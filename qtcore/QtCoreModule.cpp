#include "QtCoreModule.h"

#include "platform/TrustedModule.h"

#include <dlfcn.h>

const QtCoreServices *LoadQtCoreModule(const std::string &programFolder, std::string &why)
{
    const std::string path = programFolder + kQtCoreModuleFile;
    const auto refuse = [&why](const std::string &reason) -> const QtCoreServices * {
        why = std::string("Unable to Load ") + kQtCoreModuleFile + ": " + reason;
        return nullptr;
    };
    // Never closed: Qt Core cannot be unloaded cleanly, and a second call gets the handle of
    // the first from the loader. Bound lazily: the module calls a few dozen of the thousands of
    // functions of Qt Core and ICU, whose binding all at once took 1.5 ms; the module itself is
    // linked with every symbol defined, and Qt's symbol versions are checked at the load.
    std::string reason;
    void *module = OpenTrustedModule(path, reason, ModuleBinding::Lazy);
    if (module == nullptr)
        return refuse(reason);
    const auto entry = reinterpret_cast<QtCoreEntry>(dlsym(module, kQtCoreEntryName));
    if (entry == nullptr)
        return refuse(std::string("no ") + kQtCoreEntryName + " in " + path);
    const QtCoreServices *services = entry();
    if (services == nullptr || services->revision != kQtCoreServicesRevision)
        return refuse(path + " is of another build of the program");
    return services;
}
