/*
 * Builds filler rows that depend only on the layout and the row number, so the same arguments give
 * the same rows again. A switch on the type letter makes each value.
 */
#include "tools/pxwriter/TypedRows.h"

#include <cstdint>
#include <string>

namespace pxwriter {

namespace {

    Value ValueOfItsType(const FieldSpec &field, int row)
    {
        switch (field.type) {
        case 'A':
            // Cut to the field's size: 4 gives "Anna".
            return Bytes { std::string("Anna Lind").substr(0, static_cast<std::size_t>(field.size)) };
        case 'S':
        case 'I':
        case '+':
            return int64_t { row };
        case 'D':
            // Row 1 gives 729461, which is 13 March 1998.
            return int64_t { 729460 + row }; // March 1998
        case 'T':
            return int64_t { 1000 * row };
        case 'L':
            return row % 2 == 0;
        case 'N':
        case '$':
        case '@':
            return static_cast<double>(row);
        case '#':
            return Bytes { std::to_string(row) };
        case 'Y':
            return Bytes { "\x01\x02" };
        default:
            // Blob fields, and letters not listed above, stay blank.
            return Blank {};
        }
    }

} // namespace

std::vector<Row> RowsOfItsTypes(const std::vector<FieldSpec> &fields, int count)
{
    std::vector<Row> rows;
    for (int row = 1; row <= count; ++row) {
        Row values;
        for (const FieldSpec &field : fields)
            values.push_back(ValueOfItsType(field, row));
        rows.push_back(std::move(values));
    }
    return rows;
}

} // namespace pxwriter
