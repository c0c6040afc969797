/*
 * Gives the engine tests their way into the engine: it resolves the engine's functions once per
 * process, runs a session on a folder, and writes and reads tables there. Other helpers build the
 * index descriptors and filter blocks that engine calls take, and work out day numbers without the
 * engine. A Session has to be alive before a table is opened and while its cursors are in use. A
 * failed engine call is reported as a test failure and the helper goes on, while a library or
 * function that cannot be found ends the process.
 */
#include "EngineLibrary.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestEngine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace enginetest {

// The table of functions is a local static filled by a lambda, so the first call does the loading
// and later calls return the same object; C++ makes that initialization happen once even with
// several threads.
const EngineLibrary &EngineLibrary::Get()
{
    static const EngineLibrary library = [] {
        EngineLibrary lib;
        lib.module = zztest::LoadedEngine();
        if (!lib.module) {
            std::fprintf(stderr, "cannot load %s: %s\n", zztest::EngineLibrary().c_str(), dlerror());
            std::abort();
        }
// Expanded for each entry of EngineFunctions.inc, the same list that declares the members in the
// header. The entry's name serves as member, as type through the global declaration, and as the
// symbol given to dlsym, so one new entry is enough to add a function.
#define ZZ_ENGINE_FUNCTION(name)                                                                             \
    lib.name = reinterpret_cast<decltype(&::name)>(dlsym(lib.module, #name));                                \
    if (!lib.name) {                                                                                         \
        std::fprintf(stderr, "%s is not exported\n", #name);                                                 \
        std::abort();                                                                                        \
    }
#include "EngineFunctions.inc"
#undef ZZ_ENGINE_FUNCTION
        return lib;
    }();
    return library;
}

// The order matters: the engine is started first, and DbiSetDirectory needs the handle that
// DbiOpenDatabase puts in m_db. The checks are EXPECT because gtest's ASSERT cannot be used in a
// constructor.
Session::Session(const std::string &directory)
{
    EXPECT_EQ(Dbi().DbiInitFn(DBI_INTERFACE_VERSION, nullptr), DBIERR_NONE);
    EXPECT_EQ(
        Dbi().DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &m_db),
        DBIERR_NONE);
    EXPECT_EQ(Dbi().DbiSetDirectory(m_db, directory.c_str()), DBIERR_NONE);
}

Session::~Session() { Dbi().DbiExit(); }

DBIResult Session::TryOpen(const std::string &table, hDBICur &cursor) const
{
    // Cleared first, so that a handle from an earlier open cannot be taken for the result of this
    // one.
    cursor = nullptr;
    return Dbi().DbiOpenTable(m_db, table.c_str(), nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
        xltFIELD, 0, nullptr, &cursor);
}

hDBICur Session::Open(const std::string &table) const
{
    hDBICur cursor = nullptr;
    const DBIResult result = TryOpen(table, cursor);
    EXPECT_EQ(result, DBIERR_NONE) << table << ": " << Dbi().DbiErrorText(result);
    return cursor;
}

void WriteTable(const std::string &path, const std::vector<pxwriter::FieldSpec> &fields,
    const std::vector<pxwriter::Row> &rows, const pxwriter::TableOptions &options)
{
    std::string error;
    // ASSERT leaves only this function; the calling test carries on after the failure is recorded.
    ASSERT_TRUE(pxwriter::PxTableWriter::WriteTable(path, fields, rows, options, &error))
        << path << ": " << error;
}

CURProps Props(hDBICur cursor)
{
    CURProps props {};
    EXPECT_EQ(Dbi().DbiGetCursorProps(cursor, &props), DBIERR_NONE);
    return props;
}

std::vector<FLDDesc> FieldDescs(hDBICur cursor)
{
    // The engine call is given no array length, so the vector must already hold one descriptor for
    // each field.
    std::vector<FLDDesc> descs(Props(cursor).iFields);
    EXPECT_EQ(Dbi().DbiGetFieldDescs(cursor, descs.data()), DBIERR_NONE);
    return descs;
}

std::vector<int32_t> ReadInts(hDBICur cursor, uint16_t field)
{
    std::vector<int32_t> out;
    const CURProps props = Props(cursor);
    // Field numbers start at 1. For field 0 the unsigned subtraction wraps to a huge index, and
    // at() throws instead of reading outside the vector.
    const FLDDesc desc = FieldDescs(cursor).at(field - 1u);
    std::vector<uint8_t> record(props.iRecBufSize);
    while (Dbi().DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
        uint8_t value[8] = {};
        DBIBool blank = 0;
        EXPECT_EQ(Dbi().DbiGetField(cursor, field, record.data(), value, &blank), DBIERR_NONE);
        int32_t v = 0;
        // A two-byte value goes through int16_t to keep its sign: the bytes FE FF are -2, but
        // copied straight into a zeroed int32_t they would give 65534.
        if (desc.iLen == 2) {
            int16_t s;
            std::memcpy(&s, value, 2);
            v = s;
        } else {
            std::memcpy(&v, value, 4);
        }
        out.push_back(v);
    }
    return out;
}

std::vector<std::string> ReadTexts(hDBICur cursor, uint16_t field)
{
    std::vector<std::string> out;
    const CURProps props = Props(cursor);
    const FLDDesc desc = FieldDescs(cursor).at(field - 1u);
    std::vector<uint8_t> record(props.iRecBufSize);
    // One more byte than the field's length leaves room for the closing zero, where the string
    // built from this buffer ends.
    std::vector<char> text(desc.iLen + 1u);
    while (Dbi().DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
        EXPECT_EQ(Dbi().DbiGetField(cursor, field, record.data(), text.data(), nullptr), DBIERR_NONE);
        out.emplace_back(text.data());
    }
    return out;
}

IDXDesc IndexOn(const std::string &name, std::vector<uint16_t> fields, bool caseInsensitive, bool maintained,
    bool primary)
{
    IDXDesc desc;
    // Clearing the whole descriptor sets the members not assigned below to zero and also ends
    // szName, since strncpy copies at most one byte less than the array holds.
    std::memset(&desc, 0, sizeof desc);
    std::strncpy(desc.szName, name.c_str(), sizeof desc.szName - 1);
    desc.bPrimary = primary;
    desc.bMaintained = maintained;
    desc.bCaseInsensitive = caseInsensitive;
    desc.iFldsInKey = static_cast<uint16_t>(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        desc.aiKeyFld[i] = fields[i];
    return desc;
}

namespace {

    // Appends the object's bytes just as they lie in memory, so T has to be a plain structure with
    // the layout the engine reads.
    template <typename T> void Append(std::vector<uint8_t> &out, const T &value)
    {
        const auto *p = reinterpret_cast<const uint8_t *>(&value);
        out.insert(out.end(), p, p + sizeof value);
    }

} // namespace

std::vector<uint8_t> FilterBlock(uint16_t fieldNumber, const std::string &fieldName, uint16_t constType,
    const std::string &constBytes, uint32_t op, bool compareNode, bool caseInsensitive, uint16_t partialLen)
{
    // Nodes: [root][field][const]; literals: name, zero, value.
    const uint16_t rootSize = compareNode ? sizeof(CANCompare) : sizeof(CANBinary);
    // Node offsets count from the start of the node area, not of the block, so the root is at 0
    // and the field node follows directly after it.
    const uint16_t fieldOffset = rootSize;
    const uint16_t constOffset = static_cast<uint16_t>(fieldOffset + sizeof(CANField));
    const uint16_t nodeBytes = static_cast<uint16_t>(constOffset + sizeof(CANConst));
    std::vector<uint8_t> nodes;
    if (compareNode) {
        CANCompare c { nodeCOMPARE, op, caseInsensitive, partialLen, fieldOffset, constOffset };
        Append(nodes, c);
    } else {
        CANBinary b { nodeBINARY, op, fieldOffset, constOffset };
        Append(nodes, b);
    }
    CANField f { nodeFIELD, canFIELD, fieldNumber, 0 };
    Append(nodes, f);
    // The last member is where the value starts among the literals, just past the name and its
    // zero: for the name "Id" that is 2 + 1 = 3. The field node's own offset is 0, as the name
    // comes first.
    CANConst k { nodeCONST, canCONST, constType, static_cast<uint16_t>(constBytes.size()),
        static_cast<uint16_t>(fieldName.size() + 1) };
    Append(nodes, k);
    std::vector<uint8_t> literals(fieldName.begin(), fieldName.end());
    literals.push_back(0);
    literals.insert(literals.end(), constBytes.begin(), constBytes.end());

    // Three nodes follow the header, and the literals begin after header and nodes together. The
    // total size is filled in last because it also counts the literals.
    CANExpr header { CANEXPRVERSION, 0, 3, sizeof(CANExpr),
        static_cast<uint16_t>(sizeof(CANExpr) + nodeBytes) };
    header.iTotalSize = static_cast<uint16_t>(sizeof(CANExpr) + nodes.size() + literals.size());
    std::vector<uint8_t> block;
    Append(block, header);
    block.insert(block.end(), nodes.begin(), nodes.end());
    block.insert(block.end(), literals.begin(), literals.end());
    return block;
}

int64_t DayNumber(int year, int month, int day)
{
    // <chrono> counts from 1970-01-01; the engine counts 1 January of year 1 as day 1.
    using namespace std::chrono;
    const auto days = sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month))
        / std::chrono::day(static_cast<unsigned>(day)));
    const auto epoch = sys_days(std::chrono::year(1) / January / 1);
    // The added 1 makes the first day number 1 instead of 0: 1 January of year 1 gives 0 + 1 = 1,
    // and the day before gives -1 + 1 = 0.
    return (days - epoch).count() + 1;
}

} // namespace enginetest
