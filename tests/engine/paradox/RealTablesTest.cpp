// The real tables other programs wrote: every table opens (or is refused with its documented
// code) and every row is read, with the facts of INVENTORY.tsv and the records pxlib reads.
#include "engine/paradox/ParadoxTable.h"
#include "tests/engine/paradox/TestTables.h"
#include "tools/pxwriter/PxLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace paradox;

namespace {

// One line of the inventory, as readInventory takes it from the file. A codePage of 0 stands for a
// table that records none, for which Table is expected to report 437.
struct InventoryRow {
    std::string table;
    int versionByte = 0;
    int codePage = 0;
    std::size_t fields = 0;
    uint32_t records = 0;
    int keyFields = 0;
    bool encrypted = false;
    std::vector<std::string> fieldList; // "name:A20"
};

// Cuts text at each separator and keeps empty parts, so "a\t\tb" gives "a", "" and "b" and the
// cell numbers stay in step with the columns. The rest after the last separator is added once the
// loop ends, so even an empty text gives one (empty) part. The separator must not be empty: find
// would then match at start without moving on, and the loop would not end.
std::vector<std::string> split(const std::string &text, const std::string &separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A file that cannot be opened gives no rows rather than an error, which SetUp then turns into a
// failure. A number cell that does not start with a number makes std::stoi or std::stoul throw,
// which fails the test that is running.
std::vector<InventoryRow> readInventory(const std::filesystem::path &folder)
{
    std::vector<InventoryRow> rows;
    std::ifstream in(folder / "INVENTORY.tsv");
    std::string line;
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        const auto cells = split(line, "\t");
        // Cell 10 is the last one read, so a row needs 11 cells; an empty line splits into one
        // cell and is passed over.
        if (cells.size() < 11)
            continue;
        InventoryRow row;
        row.table = cells[0];
        // The cell must hold "(0x": parsing starts just after it, in base 16, and stops at the
        // first character that is no hex digit. "(0x0C)" leaves "0C)" and gives 12.
        row.versionByte = std::stoi(cells[1].substr(cells[1].find("(0x") + 3), nullptr, 16);
        row.codePage = std::stoi(cells[2]);
        row.fields = std::stoul(cells[3]);
        row.records = static_cast<uint32_t>(std::stoul(cells[4]));
        row.keyFields = std::stoi(cells[5].substr(cells[5].find("key=") + 4));
        row.encrypted = cells[6] == "yes";
        // "ID:+4, Name:A20" becomes two entries. Their number is checked against the fields column
        // before they are used by index.
        row.fieldList = split(cells[10], ", ");
        rows.push_back(row);
    }
    return rows;
}

// The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass as
// below 0x80.
bool isAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Takes pxlib's messages and drops them, so that its failures show only in the return values the
// tests check.
void quietPxlib(pxdoc_t *, int, const char *, void *) { }

// pxlib as a second opinion: it reads these tables right except their blob files (never
// opened here) and blank dates, longs and timestamps (not compared).
class PxlibTable {
public:
    // The constructor cannot return a failure, so a null doc() is the sign of one. A document that
    // did not open is deleted here without being closed, and m_doc is cleared so that the
    // destructor leaves it alone.
    explicit PxlibTable(const std::string &path)
    {
        m_doc = PX_new2(quietPxlib, nullptr, nullptr, nullptr);
        if (m_doc != nullptr && PX_open_file(m_doc, path.c_str()) < 0) {
            PX_delete(m_doc);
            m_doc = nullptr;
        }
    }
    ~PxlibTable()
    {
        if (m_doc != nullptr) {
            // Closing comes first because it still needs the document that PX_delete frees.
            PX_close(m_doc);
            PX_delete(m_doc);
        }
    }
    // The object owns its document; a copy would close and delete the same one a second time.
    PxlibTable(const PxlibTable &) = delete;
    PxlibTable &operator=(const PxlibTable &) = delete;
    pxdoc_t *doc() const { return m_doc; }

private:
    pxdoc_t *m_doc = nullptr;
};

// Compares the decoded value of one field with pxlib's.
void expectSameValue(pxdoc_t *doc, const Field &field, const uint8_t *bytes, const std::string &where)
{
    // pxlib takes its data as plain char *, hence the casts. The bytes come from the caller's own
    // writable buffer, not from a constant.
    char *data = reinterpret_cast<char *>(const_cast<uint8_t *>(bytes));
    // A blank is all zero bytes, which is not how the value 0 is stored: a long 0 is 80 00 00 00.
    // Decoding a blank would give a number that means nothing, so the number and logical cases
    // leave blanks out.
    const bool blank = IsBlank(bytes, field.size);
    switch (field.type) {
    case 'A': {
        char *value = nullptr;
        const int got = PX_get_data_alpha(doc, data, field.size, &value);
        // A text that fills its field has no zero byte after it, so the length is bounded by the
        // field's size: "HELLO" in an A5 field would otherwise run on into the next field.
        const std::string ours(reinterpret_cast<const char *>(bytes),
            strnlen(reinterpret_cast<const char *>(bytes), field.size));
        if (got > 0 && value != nullptr) {
            EXPECT_EQ(ours, std::string(value)) << where;
        } else {
            // No text from pxlib must mean no text here, so an empty field is checked too and not
            // just skipped.
            EXPECT_TRUE(ours.empty()) << where;
        }
        // pxlib allocated the string, so it goes back through the document's own free function.
        if (value != nullptr)
            doc->free(doc, value);
        break;
    }
    case 'D':
    case 'I':
    case '+':
    case 'T': {
        long value = 0;
        if (!blank && PX_get_data_long(doc, data, field.size, &value) > 0) {
            EXPECT_EQ(DecodeLong(bytes), value) << where;
        }
        break;
    }
    case 'S': {
        short value = 0;
        if (!blank && PX_get_data_short(doc, data, field.size, &value) > 0) {
            EXPECT_EQ(DecodeShort(bytes), value) << where;
        }
        break;
    }
    case 'N':
    case '$':
    case '@': {
        double value = 0;
        if (!blank && PX_get_data_double(doc, data, field.size, &value) > 0) {
            // Exact equality is meant: both sides turn the same eight bytes back into a double,
            // with no arithmetic that could round.
            EXPECT_EQ(DecodeNumber(bytes), value) << where;
        }
        break;
    }
    case 'L': {
        char value = 0;
        if (!blank && PX_get_data_byte(doc, data, field.size, &value) > 0) {
            EXPECT_EQ(DecodeLogical(bytes), value != 0) << where;
        }
        break;
    }
    default: // # Y and the blob fields: the record bytes compared already
        break;
    }
}

class ParadoxRealTables : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = paradoxtest::RealTablesFolder();
        // Without the tables the tests are skipped, not failed. A folder whose inventory gives no
        // rows does fail, because the loops over the rows would otherwise pass with nothing
        // checked.
        if (m_folder.empty())
            GTEST_SKIP() << "no real tables at " << ZZ_PARADOX_TESTDATA;
        m_inventory = readInventory(m_folder);
        ASSERT_FALSE(m_inventory.empty());
    }

    std::filesystem::path m_folder;
    std::vector<InventoryRow> m_inventory;
};

} // namespace

// Goes from the disk to the inventory; the next test goes the other way by opening each listed
// table. A table file added to the folder therefore needs its line in INVENTORY.tsv.
TEST_F(ParadoxRealTables, EveryTableIsInTheInventory)
{
    std::vector<std::string> listed;
    for (const auto &row : m_inventory)
        listed.push_back(row.table);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        std::string extension = entry.path().extension().string();
        // Table files come as both .db and .DB. Only the extension is lowered: the relative path
        // must match the inventory letter for letter.
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry.is_regular_file() && extension == ".db") {
            const std::string relative = std::filesystem::relative(entry.path(), m_folder).string();
            EXPECT_NE(std::find(listed.begin(), listed.end(), relative), listed.end()) << relative;
        }
    }
}

TEST_F(ParadoxRealTables, EveryTableOpensWithItsInventoryFacts)
{
    for (const auto &row : m_inventory) {
        SCOPED_TRACE(row.table);
        std::shared_ptr<const Table> table;
        const Error error = Table::Open((m_folder / row.table).string(), table);
        if (row.encrypted) {
            EXPECT_EQ(error, Error::Encrypted); // refused, as documented
            continue;
        }
        // An ASSERT ends the whole test, not just this row, but table is dereferenced right below
        // and must not be null.
        ASSERT_EQ(error, Error::None) << ErrorText(error);
        EXPECT_EQ(table->FileVersionByte(), row.versionByte);
        EXPECT_EQ(table->CodePage(), row.codePage == 0 ? 437 : row.codePage);
        EXPECT_EQ(table->RecordCount(), row.records);
        EXPECT_EQ(table->PrimaryKeyFields(), row.keyFields);
        ASSERT_EQ(table->Fields().size(), row.fields);
        // Both lists are indexed by the same i below, so both lengths are settled first.
        ASSERT_EQ(row.fieldList.size(), row.fields);
        for (std::size_t i = 0; i < row.fields; ++i) {
            const Field &field = table->Fields()[i];
            const std::string &listedField = row.fieldList[i];
            // The last colon is the one before the type, so a name may hold colons itself:
            // "a:b:A20" splits into "a:b" and "A20".
            const std::size_t colon = listedField.rfind(':');
            // The inventory lists # fields by their record bytes, and names in UTF-8.
            EXPECT_EQ(listedField.substr(colon + 1), std::string(1, field.type) + std::to_string(field.size));
            // ASCII text has the same bytes in the table's code page and in UTF-8; other names
            // would differ without being wrong.
            if (isAscii(field.name)) {
                EXPECT_EQ(listedField.substr(0, colon), field.name);
            }
        }
    }
}

TEST_F(ParadoxRealTables, EveryRowAgreesWithPxlib)
{
    std::size_t rowsCompared = 0;
    std::size_t rowsListed = 0;
    for (const auto &row : m_inventory) {
        if (row.encrypted)
            continue;
        // Counted from the inventory, while rowsCompared grows only when a row has gone through
        // the whole loop body. The comparison at the end shows that no row was left out.
        rowsListed += row.records;
        SCOPED_TRACE(row.table);
        const std::string path = (m_folder / row.table).string();
        std::shared_ptr<const Table> table;
        ASSERT_EQ(Table::Open(path, table), Error::None);
        PxlibTable px(path);
        ASSERT_NE(px.doc(), nullptr);
        ASSERT_EQ(PX_get_num_records(px.doc()), static_cast<int>(table->RecordCount()));
        // pxlib fills record by its own idea of the record size, so the sizes must agree before
        // the buffer is handed over.
        ASSERT_EQ(PX_get_recordsize(px.doc()), table->RecordSize());

        std::vector<char> record(table->RecordSize());
        std::vector<uint8_t> onDemand(table->RecordSize());
        for (uint32_t i = 0; i < table->RecordCount(); ++i) {
            ASSERT_NE(PX_get_record(px.doc(), static_cast<int>(i), record.data()), nullptr) << "row " << i;
            // Read from the file record by record, and from memory once the table is resident.
            ASSERT_EQ(table->ReadRecord(i, onDemand.data()), Error::None) << "row " << i;
            ASSERT_EQ(std::memcmp(record.data(), onDemand.data(), record.size()), 0) << "row " << i;
            // Switches to memory halfway, so one pass covers both ways of reading. With 10
            // records, rows 0 to 5 come from the file and 6 to 9 from memory; with one record, the
            // load follows its only read.
            if (i == table->RecordCount() / 2) {
                ASSERT_EQ(table->LoadAll(), Error::None);
            }
            for (const Field &field : table->Fields())
                expectSameValue(px.doc(), field, onDemand.data() + field.offset,
                    "row " + std::to_string(i) + " field " + field.name);
            if (table->PrimaryKeyFields() > 0) {
                // The key fields are the first fields of a record, so the key prefix must equal
                // the record's first bytes, both before and after LoadAll.
                ASSERT_EQ(std::memcmp(table->KeyPrefix(i), onDemand.data(), table->KeyPrefixSize()), 0);
            }
            ++rowsCompared;
        }
    }
    EXPECT_EQ(rowsCompared, rowsListed);
}

// Facts the tables' own makers published for some of them.
TEST_F(ParadoxRealTables, KnownValues)
{
    // Uses EXPECT because a failed ASSERT returns without a value, which a lambda returning a
    // pointer cannot do. A table that does not open comes back null and the callers' if skips it.
    // The rows are loaded here, before the callers ask for them through Record.
    const auto open = [&](const std::string &name) {
        std::shared_ptr<const Table> table;
        EXPECT_EQ(Table::Open((m_folder / name).string(), table), Error::None) << name;
        if (table) {
            EXPECT_EQ(table->LoadAll(), Error::None);
        }
        return table;
    };
    const std::string fields = "paradoxdriver/src/test/resources/fields/";

    // logical.db: true, false and blank.
    if (const auto table = open(fields + "logical.db")) {
        std::vector<int> seen;
        for (uint32_t i = 0; i < table->RecordCount(); ++i) {
            const uint8_t *value = table->Record(i);
            // The logical is read at the start of the record. A blank becomes -1 to stay apart
            // from false, which is stored as 0x80 and not as zero.
            seen.push_back(IsBlank(value, 1) ? -1 : DecodeLogical(value));
        }
        EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end());
        EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end());
    }
    // time.db row 1 and timestamp.db row 0 hold all-zero values: blanks, where pxlib says not.
    if (const auto table = open(fields + "time.db")) {
        EXPECT_TRUE(IsBlank(table->Record(1), 4));
    }
    if (const auto table = open(fields + "timestamp.db")) {
        EXPECT_TRUE(IsBlank(table->Record(0), 8));
    }
}

// The sort order each header records: named by versions 4.x and later (where a name follows the
// field names), by its byte alone in versions 3.x.
TEST_F(ParadoxRealTables, SortOrderOfTheHeader)
{
    const struct {
        const char *table;
        const char *name;
        uint8_t byte;
    } cases[] = {
        { "paradoxReader/src/test/resources/examples/MEMBRE.DB", "intl", 0xB7 },
        { "paradoxReader/src/test/resources/examples/CUSTOMER.DB", "ANSII850", 0x11 },
        { "paradoxdriver/src/test/resources/db/AREACODES.DB", "DBWINUS0", 0x4C },
        { "paradoxdriver/src/test/resources/db/AREACODE.DB", "ascii", 0x00 },
        { "paradoxdriver/src/test/resources/db/GENERAL.DB", "china", 0x03 },
        { "paradoxdriver/src/test/resources/areas/STATES.DB", "", 0x00 }, // version 3.0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        std::shared_ptr<const Table> table;
        ASSERT_EQ(Table::Open((m_folder / c.table).string(), table), Error::None);
        EXPECT_EQ(table->SortOrderName(), c.name);
        // The plus signs turn uint8_t into int, so a failure prints numbers and not characters.
        EXPECT_EQ(+table->SortOrderByte(), +c.byte);
    }
}
