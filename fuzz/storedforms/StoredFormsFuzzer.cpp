// Feeds arbitrary bytes to the "NoRem" and "SizeRem" parsers and checks that what they read
// survives the writer's form unchanged.
#include "app/settings/StoredPlacement.h"
#include "app/settings/StoredSuppressions.h"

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

bool SameEntries(const std::vector<SuppressionEntry> &a, const std::vector<SuppressionEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].eventId != b[i].eventId || !(a[i].date == b[i].date))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const std::vector<SuppressionEntry> entries = ParseNoRem(text);
    Require(entries.size() <= size);
    const std::string stored = FormatNoRem(entries);
    Require(SameEntries(ParseNoRem(stored), entries));
    // Records written back are read and written again unchanged.
    Require(FormatNoRem(ParseNoRem(stored)) == stored);

    const StoredPlacement placement = ParseSizeRem(text);
    Require(placement.Width() >= 1 && placement.Height() >= 1);
    if (placement.usable)
        Require(ParseSizeRem(FormatSizeRem(placement)) == placement);
    return 0;
}
