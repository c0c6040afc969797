#pragma once

#include <filesystem>

class SettingsFile;

namespace zztest {

// The engine library of this build (EngineLibrary()), loaded with dlopen once per process and
// kept loaded, as the program keeps it. Null when it cannot be loaded (dlerror() says why).
void *LoadedEngine();

// Hands the loaded engine to the family database binding, as start-up does once it has found
// the library. False when it cannot be loaded.
bool UseLoadedEngine();

// Opens the family database of a program folder as start-up does: the folder that DBPath of
// `settings` names (relative to programFolder), through the engine the binding uses.
bool OpenProgramDatabase(SettingsFile &settings, const std::filesystem::path &programFolder);

} // namespace zztest
