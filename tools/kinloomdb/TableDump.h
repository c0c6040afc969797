#pragma once

#include <ostream>
#include <string>

namespace kinloomdb {

// Dumps a Paradox table through the engine library at enginePath (loaded with dlopen): a line
// with the field names and types, then one tab-separated line per row, text as UTF-8. False with
// `error` when the engine or the table cannot be opened.
bool DumpTable(
    const std::string &enginePath, const std::string &tablePath, std::ostream &out, std::string &error);

} // namespace kinloomdb
