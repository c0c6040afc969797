#pragma once

// Writes one Paradox table (.db) through pxlib, for the tests and the project's tools.
//
// Values go into the record exactly as given: text is bytes already in the table's code page
// (pxlib converts nothing, because no input encoding is set), numbers are encoded by pxlib, and
// a blank field is left all zero bytes, which is what Paradox reads as blank.
//
// Limits (pxlib 0.6.8):
//   - no blob file is written: a blob field (M B F O G) takes its in-record bytes as Bytes
//     (the leading text and the 10-byte blob pointer), or Blank;
//   - no primary index (.PX) is written, and pxlib does not sort: rows of a keyed table must
//     be appended in key order;
//   - pxlib writes the layouts of format levels 5.x and 7.x only (3.x and 4.x tables come from
//     other programs);
//   - block sizes are pxlib's: 1, 2, 3, 4 ... 32 KB all work;
//   - a table without rows is written with one empty data block (see Finish).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct px_doc; // pxlib

namespace pxwriter {

class PagedFile;

struct FieldSpec {
    std::string name; // bytes in the table's code page
    char type = 'A'; // A D S I $ N L M B F O G T @ + # Y
    int size = 0; // bytes in the record; for # the number of decimals (the record takes 17)
};

struct Blank { };
// Raw bytes for a field: text (A), bytes (Y), a blob field's in-record bytes, or a BCD number
// written as decimal text ("-12.50") for #. Shorter than the field: padded with zeros.
struct Bytes {
    std::string bytes;
};

// One field value. Integers serve S, I, +, D (a Paradox day number: 1 = 1 January of year 1,
// -365..0 = year 0) and T (milliseconds since midnight); doubles serve N, $ and @ (a day number
// times 86,400,000 plus the milliseconds of the day); bool serves L.
using Value = std::variant<Blank, Bytes, int64_t, double, bool>;
using Row = std::vector<Value>;

struct TableOptions {
    uint16_t codePage = 1252;
    uint16_t keyFields = 0; // primary key: the first keyFields fields; 0 = unkeyed
    int blockSizeKb = 0; // 1..32; 0 = pxlib's default
    int formatLevel = 7; // 5 or 7 (version byte 11 or 12)
    std::string tableName; // empty: the file name
    // The sort order the header names, in place of pxlib's own ("ANSIINTL", byte 0x62): a name
    // of up to 31 bytes and the sort-order byte. Empty: pxlib's.
    std::string sortOrder;
    uint8_t sortOrderByte = 0;
};

class PxTableWriter {
public:
    PxTableWriter();
    ~PxTableWriter();
    PxTableWriter(const PxTableWriter &) = delete;
    PxTableWriter &operator=(const PxTableWriter &) = delete;

    // Creates the file (replacing one that exists). False with Error() on failure.
    bool Create(const std::string &path, const std::vector<FieldSpec> &fields, const TableOptions &options);
    // Appends one row: one value per field, in field order.
    bool Append(const Row &row);
    // Writes the header and closes the file. Also done by the destructor.
    bool Finish();

    const std::string &Error() const { return m_error; }

    // Create, Append every row, Finish.
    static bool WriteTable(const std::string &path, const std::vector<FieldSpec> &fields,
        const std::vector<Row> &rows, const TableOptions &options, std::string *error = nullptr);

private:
    bool fail(std::string text);
    bool putValue(const FieldSpec &field, const Value &value, char *data);
    bool writeSortOrder();

    std::vector<FieldSpec> m_fields;
    std::vector<int> m_offsets;
    std::vector<char> m_record;
    std::size_t m_rows = 0;
    bool m_created = false; // pxlib has created the table
    TableOptions m_options;
    std::string m_error;
    ::px_doc *m_doc = nullptr;
    std::FILE *m_file = nullptr;
    std::unique_ptr<PagedFile> m_paged; // pxlib's way to the file once the table is created

    struct Callbacks;
};

} // namespace pxwriter
