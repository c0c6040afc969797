// A file of saved orderings lies beside the family's tables, where anything may have written
// to it: parsing must never crash, what it accepts must hold orderings that stay inside their
// records, and it must survive being written and read again. The input is the file between its
// eight-byte magic and its checksum, which the target adds, so that the parser is reached.

#include "engine/OrderFile.h"
#include "engine/OwnFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> bytes = { 'Z', 'Z', 'O', 'R', 'D', 'E', 'R', '\n' };
    bytes.insert(bytes.end(), data, data + size);
    const uint64_t checksum = engine::OwnFileChecksum(bytes.data(), bytes.size());
    const auto *sum = reinterpret_cast<const uint8_t *>(&checksum);
    bytes.insert(bytes.end(), sum, sum + sizeof checksum);

    engine::SavedOrders orders;
    if (!engine::OrderFile::Parse(bytes, orders))
        return 0;
    const std::size_t count = orders.layout.records.size();
    for (const engine::SavedOrdering &saved : orders.orderings) {
        const engine::Ordering &o = *saved.ordering;
        for (uint32_t p = 0; p < o.visit.size(); ++p) {
            if (o.VisitRecord(p) >= count || o.PositionOfRecord(o.VisitRecord(p)) != p)
                std::abort();
        }
        for (uint32_t k = 0; k < o.search.size(); ++k) {
            if (o.SearchRecord(k) >= count)
                std::abort();
        }
        if (o.keys.size() != count * o.keyWidth)
            std::abort();
    }
    engine::SavedOrders again;
    const std::vector<uint8_t> written = engine::OrderFile::Format(orders);
    if (!engine::OrderFile::Parse(written, again) || engine::OrderFile::Format(again) != written)
        std::abort();
    return 0;
}
