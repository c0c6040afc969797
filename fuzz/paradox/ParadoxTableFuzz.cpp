// Opens arbitrary bytes as a Paradox table and, when they open, reads every field of every
// record the way the engine does. Then the same bytes, as a table file, go through the engine's
// C interface the way the program's table reader drives a cursor: for each field, a key value
// sized by the field is put, an index on the field is added and searched, and every field of
// the rows found is read into buffers of the sizes the field descriptions give.
#include "engine/paradox/ParadoxTable.h"

#include "idapi32.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A folder of this process's own for the table file and the catalog the engine writes, removed
// when the process ends.
struct WorkFolder {
    WorkFolder()
    {
        char name[] = "/tmp/zzfuzzengineXXXXXX";
        if (mkdtemp(name) != nullptr)
            path = name;
    }
    ~WorkFolder()
    {
        if (path.empty())
            return;
        std::remove((path + "/fuzz.db").c_str());
        std::remove((path + "/fuzz.db.zzindex").c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

void WriteTableFile(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// Reads every field of the cursor's current record buffer, each into a buffer exactly as long
// as its description says, so that the sanitizers see a write past it.
void ReadEveryField(hDBICur cursor, const std::vector<FLDDesc> &fields, const std::vector<uint8_t> &record)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::vector<uint8_t> value(fields[i].iLen);
        DBIBool blank = 0;
        DbiGetField(cursor, static_cast<uint16_t>(i + 1), record.data(),
            value.empty() ? nullptr : value.data(), &blank);
    }
}

void DriveCursors(const uint8_t *data, size_t size)
{
    static const WorkFolder work;
    if (work.path.empty())
        return;
    const std::string &folder = work.path;
    const std::string table = folder + "/fuzz.db";
    WriteTableFile(table, data, size);
    std::remove((table + ".zzindex").c_str());

    if (DbiInitFn(DBI_INTERFACE_VERSION, nullptr) != DBIERR_NONE)
        return;
    hDBIDb db = nullptr;
    hDBICur cursor = nullptr;
    CURProps props {};
    if (DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db)
            == DBIERR_NONE
        && DbiSetDirectory(db, folder.c_str()) == DBIERR_NONE
        && DbiOpenTable(db, "fuzz.db", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED, xltFIELD, 0,
               nullptr, &cursor)
            == DBIERR_NONE
        && DbiGetCursorProps(cursor, &props) == DBIERR_NONE) {
        std::vector<FLDDesc> fields(props.iFields);
        std::vector<uint8_t> record(props.iRecBufSize);
        std::vector<uint8_t> key(props.iRecBufSize);
        if (!fields.empty() && DbiGetFieldDescs(cursor, fields.data()) == DBIERR_NONE) {
            // The first row supplies the key values; a table without rows searches for blanks.
            const bool hasRow = DbiSetToBegin(cursor) == DBIERR_NONE
                && DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE;
            if (hasRow)
                ReadEveryField(cursor, fields, record);
            const std::vector<uint8_t> first = record;
            // Bounded: a table of many fields is not more interesting for its hundredth.
            for (std::size_t i = 0; i < fields.size() && i < 16; ++i) {
                const auto number = static_cast<uint16_t>(i + 1);
                std::vector<uint8_t> value(fields[i].iLen);
                DBIBool blank = 0;
                DbiGetField(cursor, number, first.data(), value.empty() ? nullptr : value.data(), &blank);
                if (DbiInitRecord(cursor, key.data()) != DBIERR_NONE
                    || DbiPutField(cursor, number, key.data(), value.empty() ? nullptr : value.data())
                        != DBIERR_NONE)
                    continue;

                IDXDesc index {};
                if (DbiGetIndexForField(cursor, number, 0, &index) == DBIERR_NOSUCHINDEX) {
                    index = IDXDesc {};
                    std::memcpy(index.szName, fields[i].szName, sizeof fields[i].szName);
                    index.szName[sizeof fields[i].szName - 1] = '\0';
                    index.bMaintained = 1;
                    index.bCaseInsensitive = static_cast<DBIBool>(i % 2);
                    index.iFldsInKey = 1;
                    index.aiKeyFld[0] = number;
                    if (DbiAddIndex(db, cursor, "", nullptr, &index, nullptr) != DBIERR_NONE)
                        continue;
                }
                hDBICur switched = cursor;
                if (DbiSwitchToIndex(&switched, index.szName, nullptr, index.iIndexId, 0) != DBIERR_NONE)
                    continue;
                for (const DBISearchCond condition : { keySEARCHEQ, keySEARCHGEQ, keySEARCHGT }) {
                    if (DbiSetToKey(cursor, condition, 0, 0, 0, key.data()) != DBIERR_NONE)
                        continue;
                    for (int rows = 0; rows < 4; ++rows) {
                        if (DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) != DBIERR_NONE)
                            break;
                        ReadEveryField(cursor, fields, record);
                    }
                }
            }
        }
        DbiCloseCursor(&cursor);
    }
    if (db != nullptr)
        DbiCloseDatabase(&db);
    DbiExit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::shared_ptr<const paradox::Table> table;
    std::vector<uint8_t> bytes(data, data + size);
    if (paradox::Table::FromBytes(std::move(bytes), table) != paradox::Error::None)
        return 0;
    DriveCursors(data, size);

    // Folded into one value so that the reads cannot be optimised away.
    volatile double sink = 0;
    for (uint32_t i = 0; i < table->RecordCount(); ++i) {
        const uint8_t *record = table->Record(i);
        for (const paradox::Field &field : table->Fields()) {
            const uint8_t *value = record + field.offset;
            if (paradox::IsBlank(value, field.size))
                continue;
            switch (field.type) {
            case 'S':
                sink = sink + paradox::DecodeShort(value);
                break;
            case 'D':
            case 'I':
            case 'T':
            case '+':
                sink = sink + paradox::DecodeLong(value);
                break;
            case 'N':
            case '$':
            case '@':
                sink = sink + paradox::DecodeNumber(value);
                break;
            case 'L':
                sink = sink + paradox::DecodeLogical(value);
                break;
            default: // text, bytes, BCD and blob fields are their bytes
                for (uint16_t b = 0; b < field.size; ++b)
                    sink = sink + value[b];
                break;
            }
        }
    }
    return 0;
}
