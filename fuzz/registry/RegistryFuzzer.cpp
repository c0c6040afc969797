// Parses arbitrary bytes as a REGEDIT4 registry store and reads the values the program asks for.
#include "app/EngineLibraryPath.h"
#include "platform/RegistryStore.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const RegistryStore store = RegistryStore::Parse(text);
    (void)EngineFolderList(store, "Software\\Borland\\Database Engine", "DLLPATH");
    (void)store.ReadValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev", "ConfigDir");
    (void)store.ReadValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev", "");
    (void)store.ReadString("HKEY_X", "a");
    return 0;
}
