/*
 * Supplies table bytes and the real tables' folder to the Paradox tests.
 */
#include "tests/engine/paradox/TestTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace paradoxtest {

std::vector<uint8_t> ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<uint8_t> WriteTable(const std::vector<pxwriter::FieldSpec> &fields,
    const std::vector<pxwriter::Row> &rows, const pxwriter::TableOptions &options)
{
    zztest::TempFolder folder;
    const auto path = folder / "fixture.db";
    std::string error;
    EXPECT_TRUE(pxwriter::PxTableWriter::WriteTable(path.string(), fields, rows, options, &error)) << error;
    // Read into memory while folder is still in scope, so the caller gets bytes that need no file.
    return ReadBytes(path);
}

std::filesystem::path RealTablesFolder()
{
    const std::filesystem::path folder = ZZ_PARADOX_TESTDATA;
    // The error_code form reports a missing folder as false, where the other would throw on some
    // errors.
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

} // namespace paradoxtest
