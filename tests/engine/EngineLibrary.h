#pragma once

// The real libidapi32.so, loaded with dlopen and reached through dlsym, as the program does.

#include <string>
#include <vector>

#include "idapi32.h"
#include "tests/support/TempFolder.h"
#include "tools/pxwriter/PxTableWriter.h"

namespace enginetest {

struct EngineLibrary {
    void *module = nullptr;
#define ZZ_ENGINE_FUNCTION(name) decltype(&::name) name = nullptr;
#include "EngineFunctions.inc"
#undef ZZ_ENGINE_FUNCTION

    // Loaded once per process; a missing library or function fails the calling test.
    static const EngineLibrary &Get();
};

inline const EngineLibrary &Dbi() { return EngineLibrary::Get(); }

// One engine session on one folder: DbiInitFn, the standard database, its directory. The
// destructor shuts the engine down (DbiExit), so that every test starts from nothing.
class Session {
public:
    explicit Session(const std::string &directory);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    hDBIDb Db() const { return m_db; }
    // Opens a table of the folder; fails the test when the engine refuses.
    hDBICur Open(const std::string &table) const;
    DBIResult TryOpen(const std::string &table, hDBICur &cursor) const;

private:
    hDBIDb m_db = nullptr;
};

// Writes a table with pxlib (through the project's writer); fails the test on error.
void WriteTable(const std::string &path, const std::vector<pxwriter::FieldSpec> &fields,
    const std::vector<pxwriter::Row> &rows, const pxwriter::TableOptions &options = {});

inline pxwriter::TableOptions Keyed(uint16_t keyFields, uint16_t codePage = 1252)
{
    pxwriter::TableOptions options;
    options.keyFields = keyFields;
    options.codePage = codePage;
    return options;
}

// Every field of the cursor's table.
std::vector<FLDDesc> FieldDescs(hDBICur cursor);
CURProps Props(hDBICur cursor);

// Reads the rest of the cursor's rows and returns field `field` of each as an int32 (S, I, +, D).
std::vector<int32_t> ReadInts(hDBICur cursor, uint16_t field);
// The same for a text field, as delivered (native code page).
std::vector<std::string> ReadTexts(hDBICur cursor, uint16_t field);

// An index descriptor as the program builds one.
IDXDesc IndexOn(const std::string &name, std::vector<uint16_t> fields, bool caseInsensitive,
    bool maintained = true, bool primary = false);

// A filter block: one compare (text) or binary node, a field node and a constant node.
std::vector<uint8_t> FilterBlock(uint16_t fieldNumber, const std::string &fieldName, uint16_t constType,
    const std::string &constBytes, uint32_t op = canEQ, bool compareNode = false,
    bool caseInsensitive = false, uint16_t partialLen = 0);

int64_t DayNumber(int year, int month, int day); // the engine date, computed independently

} // namespace enginetest
