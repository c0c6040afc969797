#pragma once

// The visiting order of one index, and the sorted order its key search runs on.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "FieldInfo.h"
#include "IndexDef.h"
#include "SortOrder.h"

namespace engine {

class CodePage;

// Compares two raw records by an index's key fields.
class KeyComparator {
public:
    // keyFields: how many of the index's fields take part (0: all); partialLen: for a text
    // last field, how many characters (0: all). Text orders by the table's sort order first,
    // then by its bytes (case-folded for a case-insensitive index).
    KeyComparator(const IndexDef &def, const std::vector<FieldInfo> &fields, const CodePage &page,
        SortOrder order, uint16_t keyFields = 0, uint16_t partialLen = 0);

    int Compare(const uint8_t *a, const uint8_t *b) const;

private:
    struct Part {
        const FieldInfo *field;
        uint16_t partialLen;
    };
    template <typename Weight>
    static int CompareText(const uint8_t *x, const uint8_t *y, std::size_t limit, const Weight *weights);

    std::vector<Part> m_parts;
    const uint8_t *m_collation;
    std::array<uint16_t, 256> m_primary {}; // native byte -> weight; unused for SortOrder::Ascii
    bool m_twoLevel;
    bool m_descending;
};

struct Ordering {
    // Record numbers in visiting order; empty: record order itself.
    std::vector<uint32_t> visit;
    // Record numbers sorted by the key, when they differ from the visiting order (a keyed
    // table whose own order disagrees with the engine's comparison); empty: same as visit.
    // A separate search order only ever goes with the record order as visiting order.
    std::vector<uint32_t> search;
    uint32_t count = 0;

    // The key fields of every record, packed back to back (keyWidth bytes per record, by record
    // number), and the field layout under which they compare; empty when the key search reads
    // the records themselves.
    std::vector<uint8_t> keys;
    uint16_t keyWidth = 0;
    std::vector<FieldInfo> keyLayout;
    const uint8_t *KeyOf(uint32_t record) const { return keys.data() + std::size_t(record) * keyWidth; }

    uint32_t VisitRecord(uint32_t position) const { return visit.empty() ? position : visit[position]; }
    uint32_t PositionOfRecord(uint32_t record) const { return visit.empty() ? record : Positions()[record]; }
    // The visiting position of each record, the inverse of visit (empty when visit is), worked
    // out the first time it is asked for: only a filter's candidates need it, and for a large
    // table it is megabytes written all over.
    const std::vector<uint32_t> &Positions() const;
    uint32_t SearchRecord(uint32_t k) const { return search.empty() ? VisitRecord(k) : search[k]; }
    // The visiting position of the k-th record of the search order.
    uint32_t SearchPosition(uint32_t k) const { return search.empty() ? k : search[k]; }

private:
    // A copy works its positions out again, from its own visiting order.
    struct LazyPositions {
        LazyPositions() = default;
        LazyPositions(const LazyPositions &) { }
        LazyPositions &operator=(const LazyPositions &) = delete;
        std::once_flag once;
        std::vector<uint32_t> values;
    };
    mutable LazyPositions m_positions;
};

// Builds the ordering of an index over a table. An own primary index keeps the table's order.
// Any other is a stable sort of `base` (the primary order; null: record order), so that equal
// keys keep primary order. It reads the key fields of every record in one pass over the file
// (or the records in memory, when the table is resident), and is null when that fails.
std::shared_ptr<const Ordering> BuildOrdering(const paradox::Table &table, const IndexDef &def,
    const std::vector<FieldInfo> &fields, const CodePage &page, const Ordering *base);

} // namespace engine
