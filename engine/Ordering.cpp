#include "Ordering.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "CodePage.h"

namespace engine {

namespace {

    // Key columns up to this width are kept for the key search (identifiers, dates).
    constexpr uint32_t kMaxKeptKeyWidth = 16;

} // namespace

KeyComparator::KeyComparator(const IndexDef &def, const std::vector<FieldInfo> &fields, const CodePage &page,
    SortOrder order, uint16_t keyFields, uint16_t partialLen)
    : m_collation(page.Collation(def.caseInsensitive).data())
    , m_twoLevel(order != SortOrder::Ascii)
    , m_descending(def.descending)
{
    std::size_t n = def.fields.size();
    if (keyFields > 0 && keyFields < n)
        n = keyFields;
    bool anyText = false;
    for (std::size_t i = 0; i < n; ++i) {
        m_parts.push_back({ &fields[def.fields[i] - 1u], i + 1 == n ? partialLen : uint16_t { 0 } });
        anyText = anyText || m_parts.back().field->IsText();
    }
    // The weights of the sort order serve text alone: a key of numbers (one comparator for every
    // key search by an identifier) need not build them.
    if (m_twoLevel && anyText) {
        const auto &weights = PrimaryWeights(order);
        const auto &ansi = page.Collation(false);
        for (std::size_t b = 0; b < m_primary.size(); ++b)
            m_primary[b] = weights[ansi[b]];
    }
}

template <typename Weight>
int KeyComparator::CompareText(const uint8_t *x, const uint8_t *y, std::size_t limit, const Weight *weights)
{
    for (std::size_t i = 0; i < limit; ++i) {
        // A zero ends the text; bytes after it are not part of the value.
        const Weight cx = x[i] ? weights[x[i]] : 0;
        const Weight cy = y[i] ? weights[y[i]] : 0;
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (x[i] == 0 || y[i] == 0)
            return (x[i] == 0) == (y[i] == 0) ? 0 : x[i] == 0 ? -1 : 1;
    }
    return 0;
}

int KeyComparator::Compare(const uint8_t *a, const uint8_t *b) const
{
    for (const Part &part : m_parts) {
        const FieldInfo &f = *part.field;
        const uint8_t *x = a + f.offset;
        const uint8_t *y = b + f.offset;
        int c = 0;
        if (f.IsText()) {
            const std::size_t limit
                = part.partialLen ? std::min<std::size_t>(part.partialLen, f.size) : f.size;
            if (m_twoLevel)
                c = CompareText(x, y, limit, m_primary.data());
            if (c == 0)
                c = CompareText(x, y, limit, m_collation);
        } else {
            // The file form of numbers, dates and logicals (big-endian, sign bit flipped,
            // negative numbers inverted) orders as plain bytes, blank (all zero) first; it is
            // also a strict order for any bytes, NaN or not.
            c = std::memcmp(x, y, f.size);
        }
        if (c != 0)
            return m_descending ? -c : c;
    }
    return 0;
}

std::shared_ptr<const Ordering> BuildOrdering(const paradox::Table &table, const IndexDef &def,
    const std::vector<FieldInfo> &fields, const CodePage &page, const Ordering *base)
{
    auto ordering = std::make_shared<Ordering>();
    const uint32_t n = table.RecordCount();
    ordering->count = n;
    const KeyComparator cmp(def, fields, page, TableSortOrder(table));

    if (def.ownPrimary) {
        // The table's own order is its key order; it needs no record but the keys. Numbers,
        // dates and logical values order as their bytes, as Paradox orders them: that order is
        // trusted. Text keys are checked, since the table's collation may differ from ours.
        const bool textKey = std::any_of(
            def.fields.begin(), def.fields.end(), [&](uint16_t f) { return fields[f - 1u].IsText(); });
        if (!textKey)
            return ordering;
        const auto key = [&](uint32_t r) { return table.KeyPrefix(r); };
        bool sorted = true;
        for (uint32_t i = 1; i < n && sorted; ++i)
            sorted = cmp.Compare(key(i - 1), key(i)) <= 0;
        if (!sorted) {
            ordering->search.resize(n);
            std::iota(ordering->search.begin(), ordering->search.end(), 0u);
            std::stable_sort(ordering->search.begin(), ordering->search.end(),
                [&](uint32_t a, uint32_t b) { return cmp.Compare(key(a), key(b)) < 0; });
        }
        return ordering;
    }
    if (base && !base->visit.empty() && base->count == n) {
        ordering->visit = base->visit;
    } else {
        ordering->visit.resize(n);
        std::iota(ordering->visit.begin(), ordering->visit.end(), 0u);
    }
    const auto sort = [&](auto &&less) {
        // Tables are mostly written in the order their identifiers are indexed in: a linear check
        // then saves the sort.
        if (!std::is_sorted(ordering->visit.begin(), ordering->visit.end(), less))
            std::stable_sort(ordering->visit.begin(), ordering->visit.end(), less);
    };
    if (table.IsResident()) {
        sort([&](uint32_t a, uint32_t b) { return cmp.Compare(table.Record(a), table.Record(b)) < 0; });
    } else {
        // Only the key fields are read, packed into a column of their own.
        ordering->keyLayout = fields;
        uint32_t width = 0;
        for (const uint16_t f : def.fields) {
            ordering->keyLayout[f - 1u].offset = static_cast<uint16_t>(width);
            width += fields[f - 1u].size;
        }
        if (width > 0xFFFF)
            return nullptr;
        ordering->keyWidth = static_cast<uint16_t>(width);
        ordering->keys.resize(std::size_t(n) * width);
        const paradox::Error read = table.ForEachRecord([&](uint32_t r, const uint8_t *record) {
            uint8_t *key = ordering->keys.data() + std::size_t(r) * width;
            for (const uint16_t f : def.fields) {
                const FieldInfo &field = fields[f - 1u];
                std::memcpy(key + ordering->keyLayout[f - 1u].offset, record + field.offset, field.size);
            }
        });
        if (read != paradox::Error::None)
            return nullptr;
        const KeyComparator keyCmp(def, ordering->keyLayout, page, TableSortOrder(table));
        sort([&](uint32_t a, uint32_t b) {
            return keyCmp.Compare(ordering->KeyOf(a), ordering->KeyOf(b)) < 0;
        });
        // Wide keys (titles) are not kept for key searches, which then read the records.
        if (width > kMaxKeptKeyWidth) {
            std::vector<uint8_t>().swap(ordering->keys);
            ordering->keyLayout.clear();
            ordering->keyWidth = 0;
        }
    }
    return ordering;
}

const std::vector<uint32_t> &Ordering::Positions() const
{
    // Every record once in visit: checked where an ordering is read from a saved file.
    std::call_once(m_positions.once, [this] {
        m_positions.values.resize(visit.size());
        for (uint32_t p = 0; p < visit.size(); ++p)
            m_positions.values[visit[p]] = p;
    });
    return m_positions.values;
}

} // namespace engine
