// The index catalog is a file beside the family's tables that anything may have written to:
// parsing must never crash, and what it accepts must survive being written and read again.

#include "engine/IndexCatalog.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // The first byte picks the table's field count, as the engine passes it.
    const std::size_t fieldCount = size > 0 ? data[0] : 21;
    std::vector<engine::IndexDef> defs;
    if (!engine::IndexCatalog::Parse(text, fieldCount, defs))
        return 0;
    std::vector<engine::IndexDef> again;
    if (!engine::IndexCatalog::Parse(engine::IndexCatalog::Format(defs), fieldCount, again))
        std::abort();
    if (engine::IndexCatalog::Format(again) != engine::IndexCatalog::Format(defs))
        std::abort();
    return 0;
}
