#include "IcalLibrary.h"

#include <dlfcn.h>

namespace {

// The soname the build was linked against, as the dynamic loader would look it up at start.
constexpr char kIcalLibrary[] = "libical.so.3";

struct Loaded {
    IcalLibrary functions;
    std::string error;
    bool complete = false;
};

Loaded Load()
{
    Loaded loaded;
    // RTLD_NODELETE: the functions stay valid for the life of the process, as they would if
    // the program were linked against the library.
    void *library = dlopen(kIcalLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char *reason = dlerror();
        loaded.error = reason != nullptr ? reason : kIcalLibrary;
        return loaded;
    }
    bool complete = true;
#define ZZ_ICAL_LOOKUP(name)                                                                                 \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                      \
    if (loaded.functions.name == nullptr && complete) {                                                      \
        loaded.error = std::string(kIcalLibrary) + " has no " #name;                                         \
        complete = false;                                                                                    \
    }
    ZZ_ICAL_FUNCTIONS(ZZ_ICAL_LOOKUP)
#undef ZZ_ICAL_LOOKUP
    loaded.complete = complete;
    return loaded;
}

} // namespace

const IcalLibrary *LoadedIcal(std::string *error)
{
    // Loaded once, by whichever thread asks first; C++ makes the first call's initialisation safe.
    static const Loaded loaded = Load();
    if (!loaded.complete && error != nullptr)
        *error = loaded.error;
    return loaded.complete ? &loaded.functions : nullptr;
}
