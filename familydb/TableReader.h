#pragma once

#include "familydb/FamilyTable.h"

#include "engine/include/idapi32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// One field of a packed record as a reader kind expects it: the width of its slot (0: any width),
// and for the fields the program uses the engine type it must have (fldUNKNOWN: any type).
struct ExpectedField {
    uint16_t slotWidth;
    uint16_t type;
    uint16_t alternativeType = fldUNKNOWN; // a second accepted type (an autoincrement identifier)
};

// Reads one table of the family database into packed records: every field of a row, in table
// order and back to back, with dates as TableDate, logical values as 32-bit 0 or 1 and text
// converted to ANSI. The reader takes its own cursor, a clone of the table's shared cursor, so
// that its position, order and filters are its own.
//
// Every copy is bounded by the capacity of the caller's record: a row wider than the record
// stops at the record's end. A row is copied whole or not at all: the caller's record changes
// only when a read succeeds, and blank dates and logical values keep the slot's old contents.
//
// The reader kinds (EventTableReader ...) add typed entry points; a reader created without a
// database or cursor answers false to everything.
class TableReader {
public:
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;
    ~TableReader();

    bool IsUsable() const { return m_cursor != nullptr; }
    int FieldBase() const { return m_fieldBase; }
    uint16_t FieldCount() const { return static_cast<uint16_t>(m_fields.size()); }
    const CURProps &Properties() const { return m_props; }

    // The description of field `fieldNumber` (from 1). False above the field count, or without
    // a cursor or descriptions.
    bool FieldDescription(int fieldNumber, FLDDesc &description) const;

    // Re-reads the cursor properties and the field descriptions.
    bool Refresh();

    // Orders the rows by an index on field fieldCode - base, creating the index (maintained,
    // case-insensitive, named after the field) when the field has none and regenerating it when
    // it is not maintained.
    bool OrderByField(int fieldCode);

    // Keeps only the rows whose field fieldCode - base compares with the value by op (canEQ):
    // text fields match when they begin with the text regardless of case; dates take a
    // TableDate, logical fields a 32-bit 0 or 1, integer fields a 32-bit integer. True when at
    // least one row matches; the filter then stays until ClearFilter or Close. When nothing
    // matches no filter is left behind.
    //
    // The field's type comes from the table, so the value says how many bytes it has: a value
    // too short for the field's type is refused rather than read past.
    bool FilterEquals(int fieldCode, const void *value, std::size_t valueSize, uint32_t op);
    bool FilterEquals(int fieldCode, const char *text, uint32_t op);
    bool FilterEquals(int fieldCode, int32_t value, uint32_t op);

    // Removes every filter from the reader's cursor.
    void ClearFilter();

    // Closes the cursor (logging a failure) and releases the buffers. Also done on destruction.
    void Close();

    // From now on a read copies only the fields of the kind's layout and leaves the rest of the
    // caller's record as it was: for a caller that uses no other field.
    void CopyLeadingFieldsOnly() { m_leadingFieldsOnly = true; }

    // The packed-record reads into a caller's record of `capacity` bytes.
    bool ReadFirst(void *record, std::size_t capacity);
    bool ReadNext(void *record, std::size_t capacity);
    // Reads the row with sequence number `seqNo` (from 1) of the current order into the record,
    // as ReadNext would have; the engine's answer is LastReadResult.
    bool ReadAt(uint32_t seqNo, void *record, std::size_t capacity);
    // The raw rows at many sequence numbers (from 1) of the current order at once, for a caller
    // that reads many scattered rows: row k goes to raw + k * RawRowSize(), and CopyRawRow then
    // copies it as ReadAt would have. The engine reads them in file order and checks the table
    // once per call (LastReadResult says why a read failed); an engine without the call has them
    // read one by one.
    bool ReadRawRowsAt(std::span<const uint32_t> seqNos, uint8_t *raw);
    std::size_t RawRowSize() const { return m_props.iRecBufSize; }
    // Packed straight into the record, without the copy over the caller's slots that a read
    // needs to leave the record untouched when it fails: a copy that fails may have written part
    // of the record, for a caller that then drops it.
    bool CopyRawRow(const uint8_t *raw, void *record, std::size_t capacity);
    // The rows of the table, and the version of its file, as the reader's cursor sees them;
    // false without a cursor or from an engine that cannot say.
    bool RowCount(uint32_t &rows) const;
    bool TableVersion(TBLVersion &version) const;
    // The engine's answer to the last row read: DBIERR_EOF at the end of the rows,
    // DBIERR_READERR when the table changed underneath, so that a caller can tell the end of
    // the table from a read that was cut off.
    DBIResult LastReadResult() const { return m_lastRead; }

protected:
    // cloneFailureNamesTable: the log line of a failed clone ends with the table's description
    // (" : Individual.db"), else it is "Error opening File : " alone.
    // layout: the leading fields of the kind's record; a table whose fields do not match gives
    // no rows.
    TableReader(FamilyTable table, int fieldBase, bool cloneFailureNamesTable,
        std::vector<ExpectedField> layout, std::size_t recordCapacity);

    // Puts the shared cursor in its primary index order, adding a primary index on field 1 when
    // the table has no index at all.
    bool PrepareSharedCursor();

    // Puts the reader's own cursor in primary index order.
    bool SwitchToPrimaryIndex();

    // Looks the identifier in the first four bytes of `record` up in the current index (which
    // must be one on field 1) and reads that row into the record. False, without asking the
    // engine, for a table whose field 1 is not a 32-bit integer.
    bool FindInCurrentOrder(void *record, std::size_t capacity);
    // Looks `value` up in the current index, one on the 32-bit integer field `fieldNumber`, and
    // reads the first row that holds it into the record; the rows after it follow with ReadNext.
    bool FindKeyInCurrentOrder(uint16_t fieldNumber, int32_t value, void *record, std::size_t capacity);

    // The rows of many keys at once: for each of `keys` (values of the current index's first key
    // field, a 32-bit integer) every row that holds it, copied as ReadNext copies a row into a
    // blank record (all zero) of `capacity` bytes at `record`, then handed to row(place) with
    // the key's place in `keys`; keys in their order, each key's rows in the current order. The
    // engine reads the rows in file order, a megabyte's worth of records per call. False when
    // it cannot (an engine without the call, a table changed underneath: LastReadResult() says
    // which); rows may have been handed over by then, and the caller looks the keys up one by
    // one instead.
    bool ReadRowsOfKeys(std::span<const int32_t> keys, void *record, std::size_t capacity,
        const std::function<void(std::size_t place)> &row);

private:
    bool ReadSharedProperties();
    bool PutSharedCursorInPrimaryOrder();
    bool CopyRecord(const uint8_t *raw, void *record, std::size_t capacity);
    // How many leading fields a copy into a record of `capacity` bytes takes.
    std::size_t FieldsCopied(std::size_t capacity) const;
    void ResolveSlots();
    std::size_t SlotWidthAt(std::size_t i) const { return m_slotEnds[i] - (i == 0 ? 0 : m_slotEnds[i - 1]); }
    // Packs the first `count` fields of the engine's raw record into m_packed: with one engine
    // call for the row, or with one to three calls per field.
    bool PackAtOnce(std::size_t count, const uint8_t *raw, uint8_t *packed);
    // PackAtOnce in two steps, for many rows packed into one record: AimFields points the field
    // values at their slots in `packed` (the converted ones at engineForms), PackAimed reads a
    // row through them.
    void AimFields(std::size_t count, uint8_t *packed, FLDValue *values, uint32_t *engineForms) const;
    bool PackAimed(std::size_t count, const uint8_t *raw, uint8_t *packed, FLDValue *values,
        const uint32_t *engineForms);
    bool PackFieldByField(std::size_t count, const uint8_t *raw);
    // A date or logical value in the engine's form, stored in its slot as the record holds it.
    static bool StoreEngineForm(uint16_t type, const void *engineForm, uint8_t *slot);
    bool LayoutMatches() const;

    FamilyTable m_table;
    int m_fieldBase;
    std::vector<ExpectedField> m_layout;
    std::size_t m_recordCapacity;

    hDBIDb m_db = nullptr;
    hDBICur m_sharedCursor = nullptr;
    hDBICur m_cursor = nullptr;
    CURProps m_props {};
    std::vector<FLDDesc> m_fields;
    std::vector<uint8_t> m_recordBuffer;
    std::vector<uint8_t> m_packed; // the row being packed, copied to the caller once complete
    std::vector<uint8_t> m_field; // one field as the engine delivers it
    std::vector<uint8_t> m_key; // the search key of the last key search
    std::vector<std::size_t> m_slotEnds; // where each field's slot ends in the packed record
    std::vector<std::size_t> m_convertedFields; // dates and logical values, in field order
    std::vector<FLDValue> m_values; // where the one-call read puts each field
    std::vector<uint32_t> m_engineForms; // dates and logical values as the engine delivers them
    bool m_leadingFieldsOnly = false;
    bool m_fieldsAtOnce = true; // false once the engine turned out to lack the one-call read
    bool m_layoutMatches = false;
    DBIResult m_lastRead = DBIERR_NONE;
};
