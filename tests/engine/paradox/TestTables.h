#pragma once

// Fixtures for the Paradox reader's tests: tables written by pxlib through the project's writer,
// and the real tables other programs wrote.

#include "tests/support/TempFolder.h"
#include "tools/pxwriter/PxTableWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace paradoxtest {

std::vector<uint8_t> ReadBytes(const std::filesystem::path &path);

// Writes a table with pxlib and returns the file's bytes; fails the test when pxlib refuses.
std::vector<uint8_t> WriteTable(const std::vector<pxwriter::FieldSpec> &fields,
    const std::vector<pxwriter::Row> &rows, const pxwriter::TableOptions &options = {});

// The folder of real tables written by other programs; empty when it is not there.
std::filesystem::path RealTablesFolder();

} // namespace paradoxtest
