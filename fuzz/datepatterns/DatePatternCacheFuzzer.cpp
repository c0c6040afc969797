// Reads arbitrary bytes as a date patterns' cache file: an entry found there writes back to the
// same bytes. The bytes split at NULs are also the fields of an entry, which must read back from
// its text as it was.
#include "qtcore/DatePatternCache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Part(std::string_view &rest)
{
    const std::size_t nul = rest.find('\0');
    const std::string part(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const std::optional<DatePatternCacheEntry> entry = ParseDatePatternCache(text))
        Require(DatePatternCacheText(*entry) == text);

    std::string_view rest = text;
    DatePatternCacheEntry entry;
    for (std::string *field : { &entry.environment, &entry.modulePath, &entry.moduleFile, &entry.qtCorePath,
             &entry.qtCoreFile, &entry.patterns.longPattern, &entry.patterns.shortPattern })
        *field = Part(rest);
    const std::optional<DatePatternCacheEntry> back = ParseDatePatternCache(DatePatternCacheText(entry));
    Require(back && *back == entry);
    return 0;
}
