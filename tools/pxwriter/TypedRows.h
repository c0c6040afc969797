#pragma once

#include "tools/pxwriter/PxTableWriter.h"

#include <vector>

namespace pxwriter {

// `count` rows for a table laid out as `fields`, each field holding a plain value of its own
// type. Numbers, dates and identifiers count up from row 1, so that the rows of a table written
// with another layout still meet the identifiers of a sound database's other tables.
std::vector<Row> RowsOfItsTypes(const std::vector<FieldSpec> &fields, int count);

} // namespace pxwriter
