#pragma once

// A compiled filter: one field compared with one constant. Built from the caller's CANExpr
// block, whose every offset and size is checked before use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FieldInfo.h"
#include "idapi32.h"

namespace engine {

class CodePage;

class FilterExpression {
public:
    // block: the caller's bytes, of which `available` may be read (iTotalSize must fit).
    // DBIERR_INVALIDFILTER for a malformed block, DBIERR_UNSUPPORTED for a well-formed tree
    // or constant type the engine does not evaluate.
    static DBIResult Compile(const uint8_t *block, std::size_t available,
        const std::vector<FieldInfo> &fields, FilterExpression &out);

    // record: a raw record of the table the filter was compiled for.
    bool Matches(const uint8_t *record, const CodePage &page) const;

    // An equality on a short, long or autoincrement field: the field and the value, so that the
    // records that can match are looked up rather than scanned for. False for any other filter.
    bool IntegerEquality(const FieldInfo *&field, int64_t &value) const;

private:
    enum class ValueKind { Text, Integer, Real, Date, Logical };

    const FieldInfo *m_field = nullptr;
    uint32_t m_op = canEQ;
    ValueKind m_kind = ValueKind::Integer;
    bool m_caseInsensitive = false;
    uint16_t m_partialLen = 0;
    std::string m_text; // Windows-1252, folded when case-insensitive
    int64_t m_integer = 0;
    double m_real = 0;

    bool Apply(int comparison) const;
};

} // namespace engine
