#pragma once

// The engine's process-wide state and its operations, one per interface function. Handles
// arrive as plain numbers and are looked up in the handle tables; nothing here trusts a value
// from outside before checking it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Cursor.h"
#include "Database.h"
#include "Filter.h"
#include "HandleTable.h"
#include "TableEntry.h"
#include "idapi32.h"

namespace engine {

class Engine {
public:
    static Engine &Instance();

    DBIResult Init(uint16_t version, const void *environment);
    DBIResult Exit();
    DBIResult OpenDatabase(const char *name, const char *type, uintptr_t &out);
    DBIResult CloseDatabase(uintptr_t handle);
    DBIResult SetDirectory(uintptr_t database, const char *directory);
    DBIResult SetPrivateDir(const char *directory);
    DBIResult OpenTable(uintptr_t database, const char *name, const char *driver, const char *indexName,
        uint16_t indexId, uintptr_t &out);
    DBIResult CloneCursor(uintptr_t source, uintptr_t &out);
    DBIResult CloseCursor(uintptr_t handle);
    DBIResult GetCursorProps(uintptr_t cursor, CURProps *props);
    DBIResult GetFieldDescs(uintptr_t cursor, FLDDesc *descs);
    DBIResult GetIndexForField(uintptr_t cursor, uint16_t field, IDXDesc *desc);
    DBIResult AddIndex(uintptr_t database, uintptr_t cursor, const char *tableName, IDXDesc *desc);
    DBIResult RegenIndex(
        uintptr_t database, uintptr_t cursor, const char *tableName, const char *indexName, uint16_t indexId);
    DBIResult SwitchToIndex(uintptr_t cursor, const char *indexName, uint16_t indexId, bool keepRecord);
    DBIResult SetToBegin(uintptr_t cursor);
    DBIResult GetNextRecord(uintptr_t cursor, void *record, RECProps *props);
    DBIResult SetToSeqNo(uintptr_t cursor, uint32_t seqNo);
    DBIResult GetRecord(uintptr_t cursor, void *record, RECProps *props);
    DBIResult GetTableVersion(uintptr_t cursor, TBLVersion *version);
    DBIResult GetRecordsAtSeqNos(uintptr_t cursor, uint32_t count, const uint32_t *seqNos, void *records);
    DBIResult InitRecord(uintptr_t cursor, void *record);
    DBIResult PutField(uintptr_t cursor, uint16_t field, void *record, const void *source);
    DBIResult SetToKey(uintptr_t cursor, DBISearchCond condition, bool directKey, uint16_t fields,
        uint16_t length, const void *key);
    DBIResult GetRecordsForKeys(uintptr_t cursor, uint32_t keyCount, const int32_t *keys, uint16_t fields,
        uint32_t maxRecords, void *records, uint32_t *keyOf, uint32_t &keysDone, uint32_t &delivered);
    DBIResult GetField(uintptr_t cursor, uint16_t field, const void *record, void *dest, DBIBool *blank);
    DBIResult GetFields(uintptr_t cursor, const void *record, uint16_t count, FLDValue *values);
    DBIResult GetLdObj(uintptr_t cursor, uintptr_t &out);
    DBIResult AddFilter(uintptr_t cursor, const CANExpr *expression, void *callback, uintptr_t &out);
    DBIResult SetFilterActive(uintptr_t cursor, uintptr_t filter, bool active);
    DBIResult DropFilter(uintptr_t cursor, uintptr_t filter);

    // Language-driver handles carry the code page number; no state behind them.
    static uintptr_t LdHandle(uint16_t codePage);
    static const class CodePage *FindLd(uintptr_t handle);

private:
    Engine();

    DBIResult FindCursor(uintptr_t handle, Cursor *&out) const;
    DBIResult AcquireTable(
        const Database &database, const std::string &name, std::shared_ptr<TableEntry> &out);
    DBIResult ResolveTable(
        uintptr_t database, uintptr_t cursor, const char *tableName, std::shared_ptr<TableEntry> &out);
    bool Passes(const Cursor &cursor, const uint8_t *record) const;
    // Record `number` of the cursor's table, in memory or read into the scratch buffer (valid
    // until the next call); null with the result code when it cannot be read.
    const uint8_t *RecordBytes(const Cursor &cursor, uint32_t number, DBIResult &result);
    const std::vector<uint32_t> *FilterCandidates(Cursor &cursor);
    void CloseCursorNow(uintptr_t handle);

    bool m_initialized = false;
    HandleTable<Database> m_databases;
    HandleTable<Cursor> m_cursors;
    HandleTable<Filter> m_filters;
    std::vector<std::shared_ptr<TableEntry>> m_tables; // every table read this session
    std::string m_privateDir;
    std::vector<uint8_t> m_scratch; // one record read from a file
};

} // namespace engine
