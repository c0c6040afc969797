#include "KeyBatch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "FieldInfo.h"
#include "Ordering.h"

namespace engine {

DBIResult ReadKeyBatch(const Cursor &cursor, const KeyBatch &batch,
    const std::function<bool(const uint8_t *record)> &passes, uint32_t &keysDone, uint32_t &delivered)
{
    keysDone = 0;
    delivered = 0;
    const TableEntry &entry = *cursor.table;
    const std::vector<FieldInfo> &fields = entry.Fields();
    if (batch.fields == 0 || batch.fields > fields.size())
        return DBIERR_INVALIDFIELD;
    if (cursor.indexId < 0 || !cursor.ordering)
        return DBIERR_NOCURRINDEX;
    const IndexDef *def = entry.FindById(static_cast<uint16_t>(cursor.indexId));
    if (!def || def->fields.empty())
        return DBIERR_NOCURRINDEX;
    const FieldInfo &keyField = fields[def->fields[0] - 1u];
    if (keyField.letter != 'S' && keyField.letter != 'I' && keyField.letter != '+')
        return DBIERR_INVALIDFIELD;
    if (batch.maxRecords > 0 && (!batch.records || !batch.keyOf))
        return DBIERR_INVALIDPARAM;

    // The keys are compared where DbiSetToKey compares them: the table's own key in its key
    // prefixes, an order with a key column in that column, any other in the records.
    const Ordering &ordering = *cursor.ordering;
    const paradox::Table &table = entry.Table();
    const bool useColumn = !def->ownPrimary && !ordering.keys.empty() && !table.IsResident();
    if (!def->ownPrimary && !useColumn && table.LoadAll() != paradox::Error::None)
        return DBIERR_READERR;
    const std::vector<FieldInfo> &layout = useColumn ? ordering.keyLayout : fields;
    // The first key field alone, as KeyComparator compares a number: its file form (big-endian,
    // sign bit flipped, blank all zero) orders as plain bytes, that is as one unsigned number.
    struct FirstField {
        std::size_t offset;
        std::size_t size;
        bool descending;
        // At most four bytes (a short, long or autoincrement field), read as one number.
        uint32_t Value(const uint8_t *record) const
        {
            const uint8_t *p = record + offset;
            if (size == 4) {
                uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return __builtin_bswap32(v);
            }
            uint32_t v = 0;
            for (std::size_t i = 0; i < size; ++i)
                v = (v << 8) | p[i];
            return v;
        }
        int Compare(uint32_t x, uint32_t y) const
        {
            const int c = (x > y) - (x < y);
            return descending ? -c : c;
        }
    };
    static_assert(std::endian::native == std::endian::little, "the file form is read by swapping bytes");
    const FirstField cmp { layout[def->fields[0] - 1u].offset, keyField.size, def->descending };
    std::vector<uint8_t> key(useColumn ? ordering.keyWidth : table.RecordSize(), 0);
    const std::size_t keyOffset = layout[def->fields[0] - 1u].offset;
    // The first key field of the k-th record of the search order.
    const auto valueAt = [&](uint32_t k) {
        const uint32_t r = ordering.SearchRecord(k);
        return cmp.Value(useColumn ? ordering.KeyOf(r) : table.KeyPrefix(r));
    };

    uint32_t previousLo = 0;
    uint32_t previous = 0;
    bool havePrevious = false;
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> owners;
    for (std::size_t place = 0; place < batch.keys.size(); ++place) {
        const int32_t value = batch.keys[place];
        if (keyField.letter == 'S') {
            // A short field holds no value outside its range.
            if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
                ++keysDone;
                continue;
            }
            const auto shortValue = static_cast<int16_t>(value);
            StoreField(keyField, reinterpret_cast<const uint8_t *>(&shortValue), key.data() + keyOffset);
        } else {
            StoreField(keyField, reinterpret_cast<const uint8_t *>(&value), key.data() + keyOffset);
        }
        const uint32_t wanted = cmp.Value(key.data());
        // Keys mostly come sorted: the search then starts where the previous key's records
        // began and gallops forward, a few comparisons a key instead of a whole binary search.
        uint32_t lo = 0;
        uint32_t hi = ordering.count;
        if (havePrevious && cmp.Compare(previous, wanted) <= 0) {
            lo = previousLo;
            uint64_t step = 1;
            hi = lo;
            while (hi < ordering.count && cmp.Compare(valueAt(hi), wanted) < 0) {
                lo = hi + 1;
                hi = static_cast<uint32_t>(std::min<uint64_t>(previousLo + step, ordering.count));
                step *= 2;
            }
        }
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (cmp.Compare(valueAt(mid), wanted) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        previous = wanted;
        previousLo = lo;
        havePrevious = true;
        uint32_t end = lo;
        while (end < ordering.count && valueAt(end) == wanted)
            ++end;
        if (numbers.size() + (end - lo) > batch.maxRecords)
            break;
        for (uint32_t k = lo; k < end; ++k) {
            numbers.push_back(ordering.SearchRecord(k));
            owners.push_back(static_cast<uint32_t>(place));
        }
        ++keysDone;
    }
    if (keysDone == 0 && !batch.keys.empty())
        return DBIERR_INVALIDPARAM; // not even the first key's records fit

    // A filter looks at the whole record; without one only the fields asked for are copied.
    const std::size_t recordSize = table.RecordSize();
    std::size_t length = recordSize;
    if (!passes) {
        length = 0;
        for (uint16_t f = 0; f < batch.fields; ++f)
            length = std::max<std::size_t>(length, std::size_t(fields[f].offset) + fields[f].size);
    }
    if (table.ReadRecords(numbers, length, batch.records, recordSize) != paradox::Error::None) {
        keysDone = 0;
        return DBIERR_READERR;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        uint8_t *record = batch.records + i * recordSize;
        if (passes && !passes(record))
            continue;
        if (delivered != i)
            std::memmove(batch.records + std::size_t(delivered) * recordSize, record, recordSize);
        batch.keyOf[delivered++] = owners[i];
    }
    return DBIERR_NONE;
}

} // namespace engine
