#pragma once

// The engine's own record of the indexes it was asked to create on one table: a small text
// file beside the table (format in idapi32.h, "Index catalog").

#include <string>
#include <vector>

#include "IndexDef.h"

namespace engine {

namespace IndexCatalog {

    // The catalog's path for a table file.
    std::string PathFor(const std::string &tablePath);

    // The definitions in a catalog; empty when there is none. A catalog that cannot be read or is
    // damaged in any way, or is not a regular file, is ignored as a whole (false). fieldCount
    // bounds the field numbers.
    bool Read(const std::string &path, std::size_t fieldCount, std::vector<IndexDef> &out);

    // Parses catalog text (used by Read and by the tests).
    bool Parse(const std::string &text, std::size_t fieldCount, std::vector<IndexDef> &out);

    std::string Format(const std::vector<IndexDef> &defs);

    // Replaces the catalog atomically with the definitions that are not the table's own. False
    // when the folder cannot be written or something other than a regular file (a FIFO, a link,
    // a folder) holds the catalog's name; that is then left as it was.
    bool Write(const std::string &path, const std::vector<IndexDef> &defs);

    // A name the catalog can hold: 1..31 bytes, no control characters.
    bool IsValidName(const std::string &name);

} // namespace IndexCatalog

} // namespace engine
