#include "Ordering.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "CodePage.h"

namespace engine {

KeyComparator::KeyComparator(const IndexDef &def, const std::vector<FieldInfo> &fields, const CodePage &page,
    SortOrder order, uint16_t keyFields, uint16_t partialLen)
    : m_collation(page.Collation(def.caseInsensitive).data())
    , m_twoLevel(order != SortOrder::Ascii)
    , m_descending(def.descending)
{
    if (m_twoLevel) {
        const auto &weights = PrimaryWeights(order);
        const auto &ansi = page.Collation(false);
        for (std::size_t b = 0; b < m_primary.size(); ++b)
            m_primary[b] = weights[ansi[b]];
    }
    std::size_t n = def.fields.size();
    if (keyFields > 0 && keyFields < n)
        n = keyFields;
    for (std::size_t i = 0; i < n; ++i)
        m_parts.push_back({ &fields[def.fields[i] - 1u], i + 1 == n ? partialLen : uint16_t { 0 } });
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
        if (f.isText()) {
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
    const auto less
        = [&](uint32_t a, uint32_t b) { return cmp.Compare(table.Record(a), table.Record(b)) < 0; };

    if (def.ownPrimary) {
        bool sorted = true;
        for (uint32_t i = 1; i < n && sorted; ++i)
            sorted = cmp.Compare(table.Record(i - 1), table.Record(i)) <= 0;
        if (!sorted) {
            ordering->search.resize(n);
            std::iota(ordering->search.begin(), ordering->search.end(), 0u);
            std::stable_sort(ordering->search.begin(), ordering->search.end(), less);
        }
        return ordering;
    }
    if (base && !base->visit.empty() && base->count == n) {
        ordering->visit = base->visit;
    } else {
        ordering->visit.resize(n);
        std::iota(ordering->visit.begin(), ordering->visit.end(), 0u);
    }
    // Tables are mostly written in the order their identifiers are indexed in: a linear check
    // then saves the sort.
    if (!std::is_sorted(ordering->visit.begin(), ordering->visit.end(), less))
        std::stable_sort(ordering->visit.begin(), ordering->visit.end(), less);
    ordering->positionOf.resize(n);
    for (uint32_t p = 0; p < n; ++p)
        ordering->positionOf[ordering->visit[p]] = p;
    return ordering;
}

} // namespace engine
