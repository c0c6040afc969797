#pragma once

#include "tools/pxwriter/PxTableWriter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kinloomdb {

// A description that cannot be written; what() names the place ("events[2].date: ...").
class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One table of a Kinloom family database, ready for pxlib.
struct KinloomTable {
    std::string fileName;
    std::vector<pxwriter::FieldSpec> fields;
    std::vector<pxwriter::Row> rows;
};

// The field layouts of the five tables, in their field order.
const std::vector<pxwriter::FieldSpec> &EventFields();
const std::vector<pxwriter::FieldSpec> &NameEventFields();
const std::vector<pxwriter::FieldSpec> &IndividualFields();
const std::vector<pxwriter::FieldSpec> &FamilyFields();
const std::vector<pxwriter::FieldSpec> &HolidayFields();

// A Paradox day number (1 = 1 January of year 1; year 0, a date without a year, is -365..0) for
// a date that must exist (29 February only in leap years; year 0 counts as one).
int32_t EngineDay(int year, unsigned month, unsigned day);

// "YYYY-MM-DD", or "--MM-DD" for a date without a year (written in year 0).
int32_t ParseDate(const std::string &text);

// The five tables of the database described by `description` (format in README.md), text
// converted to the description's code page. Throws DescriptionError.
std::vector<KinloomTable> BuildTables(const nlohmann::json &description, uint16_t &codePage);

// Creates the database folder (and its parents) when missing; false, with `error` saying why,
// when that fails.
bool CreateDatabaseFolder(const std::string &folder, std::string &error);

// Writes the five tables into `folder` (created when missing). Throws DescriptionError; false
// with `error` when a file cannot be written.
bool WriteDatabase(const nlohmann::json &description, const std::string &folder, std::string &error);

} // namespace kinloomdb
