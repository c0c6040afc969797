/*
 * Loads the engine library into the test process and opens family databases through it, after
 * UseLoadedEngine has handed the module to the binding.
 */
#include "TestEngine.h"

#include "RunProgram.h"
#include "app/settings/DatabaseFolder.h"
#include "familydb/EngineBinding.h"
#include "familydb/FamilyDatabase.h"

#include <dlfcn.h>

namespace zztest {

void *LoadedEngine()
{
    // The static is initialised once, so a failed load is remembered as null and not tried again.
    static void *const module = dlopen(EngineLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    return module;
}

bool UseLoadedEngine()
{
    SetEngineModule(LoadedEngine());
    return LoadedEngine() != nullptr;
}

bool OpenProgramDatabase(SettingsFile &settings, const std::filesystem::path &programFolder)
{
    // Start-up passes the program folder with its trailing "/".
    return OpenFamilyDatabase(DatabaseFolder(settings, programFolder.string() + "/"));
}

} // namespace zztest
