#include "TableReader.h"

#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "reminder/TableDate.h"
#include "res/StringIds.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// Width of a field's slot in the packed record.
uint16_t SlotWidth(const FLDDesc &field)
{
    switch (field.iFldType) {
    case fldDATE:
        return sizeof(TableDate);
    case fldBOOL:
        return sizeof(int32_t);
    default:
        return field.iLen;
    }
}

// Appends the bytes of a value to a filter block.
template <typename T> void Append(std::vector<uint8_t> &block, const T &value)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(&value);
    block.insert(block.end(), bytes, bytes + sizeof(T));
}

} // namespace

TableReader::TableReader(FamilyTable table, int fieldBase, bool cloneFailureNamesTable,
    std::vector<ExpectedField> layout, std::size_t recordCapacity)
    : m_table(table)
    , m_fieldBase(fieldBase)
    , m_layout(std::move(layout))
    , m_recordCapacity(recordCapacity)
{
    const std::string fileName = TableFileName(table);
    if (!GetDatabaseHandle(m_db))
        ReportError(sid::ErrorOpeningDatabase, fileName.c_str());

    m_sharedCursor = SharedTableCursor(table);
    if (m_sharedCursor == nullptr)
        return;
    if (!ReadSharedProperties())
        return;
    // A table whose index cannot be prepared is still read, in its physical order.
    PutSharedCursorInPrimaryOrder();

    hDBICur clone = nullptr;
    if (bde::DbiCloneCursor(m_sharedCursor, 0, 0, &clone) != DBIERR_NONE || clone == nullptr) {
        ReportError(
            sid::ErrorOpeningFile, cloneFailureNamesTable ? TableDescription(table).c_str() : nullptr);
        return;
    }
    m_cursor = clone;
    Refresh();
    if (m_recordBuffer.empty())
        m_recordBuffer.assign(m_props.iRecBufSize, 0);
    if (!m_layoutMatches && !m_fields.empty())
        ReportError(sid::ErrorRetrievingFieldDescs, TableDescription(table).c_str());
}

TableReader::~TableReader() { Close(); }

bool TableReader::ReadSharedProperties()
{
    if (bde::DbiGetCursorProps(m_sharedCursor, &m_props) != DBIERR_NONE) {
        ReportError(sid::ErrorRetrievingTableProps);
        return false;
    }
    return true;
}

bool TableReader::PutSharedCursorInPrimaryOrder()
{
    if (m_props.iIndexes == 0) {
        IDXDesc primary {};
        primary.bPrimary = 1;
        primary.bMaintained = 1;
        primary.iFldsInKey = 1;
        primary.aiKeyFld[0] = 1;
        if (bde::DbiAddIndex(m_db, m_sharedCursor, "", nullptr, &primary, nullptr) != DBIERR_NONE)
            return false;
    }
    // Also right after adding the index: a new index does not change the cursor's order, and the
    // first reader's clone must come in identifier order like every later one.
    hDBICur shared = m_sharedCursor;
    return bde::DbiSwitchToIndex(&shared, "", nullptr, 0, 0) == DBIERR_NONE;
}

bool TableReader::SwitchToPrimaryIndex()
{
    if (m_cursor == nullptr)
        return false;
    hDBICur cursor = m_cursor;
    if (bde::DbiSwitchToIndex(&cursor, "", nullptr, 0, 0) != DBIERR_NONE)
        return false;
    if (cursor != nullptr)
        m_cursor = cursor;
    return Refresh();
}

bool TableReader::PrepareSharedCursor()
{
    m_sharedCursor = SharedTableCursor(m_table);
    if (m_sharedCursor == nullptr)
        return false;
    return ReadSharedProperties() && PutSharedCursorInPrimaryOrder();
}

bool TableReader::FieldDescription(int fieldNumber, FLDDesc &description) const
{
    if (m_cursor == nullptr || fieldNumber < 1 || fieldNumber > static_cast<int>(m_fields.size()))
        return false;
    description = m_fields[fieldNumber - 1];
    return true;
}

bool TableReader::Refresh()
{
    if (m_cursor == nullptr)
        return false;
    if (bde::DbiGetCursorProps(m_cursor, &m_props) != DBIERR_NONE) {
        ReportError(sid::ErrorRetrievingTableProps);
        ReportError(sid::ErrorRetrievingTableProps);
        return false;
    }
    m_fields.assign(m_props.iFields, FLDDesc {});
    if (!m_fields.empty() && bde::DbiGetFieldDescs(m_cursor, m_fields.data()) != DBIERR_NONE) {
        m_fields.clear();
        ResolveSlots();
        m_layoutMatches = false;
        ReportError(sid::ErrorRetrievingFieldDescs);
        return false;
    }
    // The engine's raw record never shrinks below what an earlier order needed.
    if (m_recordBuffer.size() < m_props.iRecBufSize)
        m_recordBuffer.resize(m_props.iRecBufSize, 0);
    m_layoutMatches = LayoutMatches();
    ResolveSlots();
    return true;
}

bool TableReader::LayoutMatches() const
{
    if (m_fields.size() < m_layout.size())
        return false;
    std::size_t width = 0;
    for (std::size_t i = 0; i < m_layout.size(); ++i) {
        const ExpectedField &expected = m_layout[i];
        const FLDDesc &field = m_fields[i];
        if (expected.slotWidth != 0 && SlotWidth(field) != expected.slotWidth)
            return false;
        if (expected.type != fldUNKNOWN && field.iFldType != expected.type
            && (expected.alternativeType == fldUNKNOWN || field.iFldType != expected.alternativeType))
            return false;
        width += SlotWidth(field);
    }
    return width <= m_recordCapacity;
}

bool TableReader::ReadFirst(void *record, std::size_t capacity)
{
    if (m_cursor == nullptr || m_recordBuffer.empty())
        return false;
    m_lastRead = bde::DbiSetToBegin(m_cursor);
    if (m_lastRead != DBIERR_NONE)
        return false;
    return ReadNext(record, capacity);
}

bool TableReader::ReadNext(void *record, std::size_t capacity)
{
    if (m_cursor == nullptr || m_recordBuffer.empty() || record == nullptr)
        return false;
    // A table laid out otherwise than the record would put its fields in the wrong places.
    if (!m_layoutMatches)
        return false;
    m_lastRead = bde::DbiGetNextRecord(m_cursor, dbiNOLOCK, m_recordBuffer.data(), nullptr);
    if (m_lastRead != DBIERR_NONE)
        return false;
    return CopyRecord(m_recordBuffer.data(), record, capacity);
}

bool TableReader::ReadAt(uint32_t seqNo, void *record, std::size_t capacity)
{
    if (m_cursor == nullptr || m_recordBuffer.empty() || record == nullptr || !m_layoutMatches)
        return false;
    m_lastRead = bde::DbiSetToSeqNo(m_cursor, seqNo);
    if (m_lastRead == DBIERR_NONE)
        m_lastRead = bde::DbiGetRecord(m_cursor, dbiNOLOCK, m_recordBuffer.data(), nullptr);
    return m_lastRead == DBIERR_NONE && CopyRecord(m_recordBuffer.data(), record, capacity);
}

bool TableReader::ReadRawRowsAt(std::span<const uint32_t> seqNos, uint8_t *raw)
{
    if (m_cursor == nullptr || raw == nullptr || !m_layoutMatches || m_props.iRecBufSize == 0
        || seqNos.size() > UINT32_MAX)
        return false;
    m_lastRead
        = bde::DbiGetRecordsAtSeqNos(m_cursor, static_cast<uint32_t>(seqNos.size()), seqNos.data(), raw);
    if (m_lastRead != bde::kMissingEntry)
        return m_lastRead == DBIERR_NONE;
    for (std::size_t k = 0; k < seqNos.size(); ++k) {
        m_lastRead = bde::DbiSetToSeqNo(m_cursor, seqNos[k]);
        if (m_lastRead == DBIERR_NONE)
            m_lastRead = bde::DbiGetRecord(m_cursor, dbiNOLOCK, raw + k * m_props.iRecBufSize, nullptr);
        if (m_lastRead != DBIERR_NONE)
            return false;
    }
    return true;
}

bool TableReader::CopyRawRow(const uint8_t *raw, void *record, std::size_t capacity)
{
    if (!m_layoutMatches || raw == nullptr || record == nullptr)
        return false;
    if (m_fieldsAtOnce && PackAtOnce(FieldsCopied(capacity), raw, static_cast<uint8_t *>(record)))
        return true;
    // An engine without the one-call read packs field by field, over a copy.
    return !m_fieldsAtOnce && CopyRecord(raw, record, capacity);
}

bool TableReader::RowCount(uint32_t &rows) const
{
    CURProps props {};
    if (m_cursor == nullptr || bde::DbiGetCursorProps(m_cursor, &props) != DBIERR_NONE)
        return false;
    rows = props.iRecords;
    return true;
}

bool TableReader::TableVersion(TBLVersion &version) const
{
    return m_cursor != nullptr && bde::DbiGetTableVersion(m_cursor, &version) == DBIERR_NONE;
}

std::size_t TableReader::FieldsCopied(std::size_t capacity) const
{
    // A row wider than the record stops at the record's end.
    const std::size_t wanted
        = m_leadingFieldsOnly ? std::min(m_layout.size(), m_fields.size()) : m_fields.size();
    std::size_t count = 0;
    while (count < wanted && m_slotEnds[count] <= capacity)
        ++count;
    return count;
}

bool TableReader::CopyRecord(const uint8_t *raw, void *record, std::size_t capacity)
{
    const std::size_t count = FieldsCopied(capacity);
    const std::size_t extent = count == 0 ? 0 : m_slotEnds[count - 1];
    // The row is packed over a copy of the caller's slots, so that blank dates and logical
    // values keep the caller's contents and a failing field leaves the record untouched.
    auto *bytes = static_cast<uint8_t *>(record);
    m_packed.assign(bytes, bytes + extent);
    const bool copied = m_fieldsAtOnce ? PackAtOnce(count, raw, m_packed.data()) : false;
    if (!copied && (m_fieldsAtOnce || !PackFieldByField(count, raw)))
        return false;
    std::memcpy(bytes, m_packed.data(), extent);
    return true;
}

void TableReader::ResolveSlots()
{
    // Where each field goes, worked out once per cursor rather than for every row: the end of
    // its slot in the packed record, and which fields arrive in the engine's own form (dates and
    // logical values) to be converted.
    m_slotEnds.clear();
    m_convertedFields.clear();
    std::size_t end = 0;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        end += SlotWidth(m_fields[i]);
        m_slotEnds.push_back(end);
        if (m_fields[i].iFldType == fldDATE || m_fields[i].iFldType == fldBOOL)
            m_convertedFields.push_back(i);
    }
    m_values.assign(m_fields.size(), FLDValue {});
    m_engineForms.assign(m_fields.size(), 0);
}

void TableReader::AimFields(std::size_t count, uint8_t *packed, FLDValue *values, uint32_t *engineForms) const
{
    // Every field goes straight to its slot, except those converted after the read.
    for (std::size_t i = 0; i < count; ++i)
        values[i].pDest = packed + (m_slotEnds[i] - SlotWidthAt(i));
    for (const std::size_t i : m_convertedFields)
        values[i].pDest = &engineForms[i];
}

bool TableReader::PackAtOnce(std::size_t count, const uint8_t *raw, uint8_t *packed)
{
    AimFields(count, packed, m_values.data(), m_engineForms.data());
    return PackAimed(count, raw, packed, m_values.data(), m_engineForms.data());
}

bool TableReader::PackAimed(
    std::size_t count, const uint8_t *raw, uint8_t *packed, FLDValue *values, const uint32_t *engineForms)
{
    const DBIResult result = bde::DbiGetFields(m_cursor, raw, static_cast<uint16_t>(count), values);
    if (result == bde::kMissingEntry) {
        // An engine without the one-call read: this reader reads field by field from now on.
        m_fieldsAtOnce = false;
        return false;
    }
    if (result != DBIERR_NONE)
        return false;
    for (const std::size_t i : m_convertedFields) {
        if (i >= count)
            break;
        if (!values[i].bBlank
            && !StoreEngineForm(
                m_fields[i].iFldType, &engineForms[i], packed + (m_slotEnds[i] - SlotWidthAt(i))))
            return false;
    }
    return true;
}

bool TableReader::PackFieldByField(std::size_t count, const uint8_t *raw)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const FLDDesc &field = m_fields[i];
        const auto number = static_cast<uint16_t>(i + 1);
        uint8_t *slot = m_packed.data() + offset;
        offset += SlotWidth(field);
        DBIBool blank = 0;
        if (field.iFldType == fldDATE || field.iFldType == fldBOOL) {
            uint32_t engineForm = 0;
            if (bde::DbiGetField(m_cursor, number, raw, &engineForm, &blank) != DBIERR_NONE)
                return false;
            if (!blank && !StoreEngineForm(field.iFldType, &engineForm, slot))
                return false;
        } else {
            // One byte more than the engine delivers, always zero: the text conversion counts
            // up to a terminator and must find one within the field.
            m_field.assign(static_cast<std::size_t>(field.iLen) + 1, 0);
            if (bde::ReadField(m_cursor, number, raw, m_field.data(), &blank, field.iFldType) != DBIERR_NONE)
                return false;
            std::memcpy(slot, m_field.data(), field.iLen);
        }
    }
    return true;
}

bool TableReader::StoreEngineForm(uint16_t type, const void *engineForm, uint8_t *slot)
{
    if (type == fldDATE) {
        DBIDATE date = 0;
        std::memcpy(&date, engineForm, sizeof date);
        uint16_t month = 0;
        uint16_t day = 0;
        int16_t year = 0;
        if (bde::DbiDateDecode(date, &month, &day, &year) != DBIERR_NONE)
            return false;
        const TableDate value(year, month, day);
        std::memcpy(slot, &value, sizeof value);
        return true;
    }
    int16_t stored = 0;
    std::memcpy(&stored, engineForm, sizeof stored);
    const int32_t value = stored == 1 ? 1 : 0;
    std::memcpy(slot, &value, sizeof value);
    return true;
}

bool TableReader::OrderByField(int fieldCode)
{
    if (m_cursor == nullptr)
        return false;
    if (m_props.iIndexes == 0 && !(PrepareSharedCursor() && Refresh()))
        return false;

    const int number = fieldCode - m_fieldBase;
    FLDDesc field {};
    if (!FieldDescription(number, field))
        return false;

    IDXDesc index {};
    const DBIResult found = bde::DbiGetIndexForField(m_cursor, static_cast<uint16_t>(number), 0, &index);
    if (found == DBIERR_NOSUCHINDEX) {
        index = IDXDesc {};
        static_assert(sizeof index.szName > sizeof field.szName, "a field name fits an index name");
        std::memcpy(index.szName, field.szName, sizeof field.szName);
        index.szName[sizeof field.szName - 1] = '\0';
        index.bMaintained = 1;
        index.bCaseInsensitive = 1;
        index.iFldsInKey = 1;
        index.aiKeyFld[0] = static_cast<uint16_t>(number);
        if (bde::DbiAddIndex(m_db, m_cursor, "", nullptr, &index, nullptr) != DBIERR_NONE)
            return false;
    } else if (found == DBIERR_NONE) {
        if (!index.bMaintained
            && bde::DbiRegenIndex(m_db, m_cursor, "", nullptr, "", nullptr, index.iIndexId) != DBIERR_NONE)
            return false;
    } else {
        return false;
    }

    hDBICur cursor = m_cursor;
    if (bde::DbiSwitchToIndex(&cursor, index.szName, nullptr, index.iIndexId, 0) != DBIERR_NONE)
        return false;
    if (cursor != nullptr)
        m_cursor = cursor;
    return Refresh();
}

bool TableReader::FindInCurrentOrder(void *record, std::size_t capacity)
{
    if (record == nullptr || capacity < sizeof(int32_t))
        return false;
    int32_t id = 0;
    std::memcpy(&id, record, sizeof id);
    return FindKeyInCurrentOrder(1, id, record, capacity);
}

bool TableReader::FindKeyInCurrentOrder(
    uint16_t fieldNumber, int32_t value, void *record, std::size_t capacity)
{
    if (m_cursor == nullptr || record == nullptr || m_props.iRecBufSize == 0)
        return false;
    // The engine takes a key value as wide as the key field: the value is handed over only when
    // the field is a 32-bit integer. Any other table was refused (and logged) when its layout was
    // checked.
    if (!m_layoutMatches || fieldNumber < 1 || fieldNumber > m_fields.size()
        || m_fields[fieldNumber - 1u].iLen != sizeof(int32_t))
        return false;
    // The key buffer is kept from one search to the next: a lookup per linked member allocates
    // nothing.
    m_key.assign(m_props.iRecBufSize, 0);
    if (bde::DbiInitRecord(m_cursor, m_key.data()) != DBIERR_NONE
        || bde::DbiPutField(m_cursor, fieldNumber, m_key.data(), &value) != DBIERR_NONE
        || bde::DbiSetToKey(m_cursor, keySEARCHEQ, 0, 0, 0, m_key.data()) != DBIERR_NONE)
        return false;
    return ReadNext(record, capacity);
}

bool TableReader::ReadRowsOfKeys(std::span<const int32_t> keys, void *record, std::size_t capacity,
    const std::function<void(std::size_t place)> &row)
{
    if (m_cursor == nullptr || record == nullptr || !m_layoutMatches || m_props.iRecBufSize == 0)
        return false;
    const std::size_t fields = FieldsCopied(capacity);
    if (fields == 0)
        return false;
    // Only the slots a copy writes need blanking: the rest of the record is never written.
    const std::size_t extent = m_slotEnds[fields - 1];
    const std::size_t recordSize = m_props.iRecBufSize;
    const auto perCall
        = static_cast<uint32_t>(std::max<std::size_t>(64, (std::size_t(1) << 20) / recordSize));
    // Left uninitialised: every row handed over has been written by the engine.
    const std::unique_ptr<uint8_t[]> rows(new uint8_t[perCall * recordSize]);
    const std::unique_ptr<uint32_t[]> keyOf(new uint32_t[perCall]);
    // Every row is packed into the same record, so where its fields go is worked out once for
    // the batch, in values of its own that nothing the rows are handed to can move.
    auto *packed = static_cast<uint8_t *>(record);
    std::vector<FLDValue> values(m_values.size());
    std::vector<uint32_t> engineForms(m_engineForms.size());
    AimFields(fields, packed, values.data(), engineForms.data());
    for (std::size_t done = 0; done < keys.size();) {
        const auto asked = static_cast<uint32_t>(std::min<std::size_t>(keys.size() - done, UINT32_MAX));
        uint32_t keysDone = 0;
        uint32_t delivered = 0;
        m_lastRead = bde::DbiGetRecordsForKeys(m_cursor, asked, keys.data() + done,
            static_cast<uint16_t>(fields), perCall, rows.get(), keyOf.get(), &keysDone, &delivered);
        if (m_lastRead != DBIERR_NONE || keysDone == 0 || keysDone > asked || delivered > perCall)
            return false;
        for (uint32_t r = 0; r < delivered; ++r) {
            if (keyOf[r] >= keysDone)
                return false;
            // Packed straight into the blank record: a row that fails is not handed over, and
            // the next one blanks the record again.
            const uint8_t *raw = rows.get() + std::size_t(r) * recordSize;
            std::memset(record, 0, extent);
            bool copied = m_fieldsAtOnce && PackAimed(fields, raw, packed, values.data(), engineForms.data());
            if (!copied && !m_fieldsAtOnce)
                copied = CopyRecord(raw, record, capacity); // an engine without the one-call read
            if (copied)
                row(done + keyOf[r]);
        }
        done += keysDone;
    }
    return true;
}

bool TableReader::FilterEquals(int fieldCode, const char *text, uint32_t op)
{
    if (text == nullptr)
        return false;
    return FilterEquals(fieldCode, text, std::strlen(text) + 1, op);
}

bool TableReader::FilterEquals(int fieldCode, int32_t value, uint32_t op)
{
    return FilterEquals(fieldCode, &value, sizeof value, op);
}

bool TableReader::FilterEquals(int fieldCode, const void *value, std::size_t valueSize, uint32_t op)
{
    // A table laid out otherwise than the reader's record has no rows to filter.
    if (m_cursor == nullptr || value == nullptr || !m_layoutMatches)
        return false;
    const int number = fieldCode - m_fieldBase;
    FLDDesc field {};
    if (!FieldDescription(number, field))
        return false;
    const std::size_t needed = field.iFldType == fldZSTRING ? 0
        : field.iFldType == fldDATE                         ? sizeof(TableDate)
                                                            : 4;
    if (valueSize < needed)
        return false;

    // The constant's bytes, by the field's type.
    std::vector<uint8_t> constant;
    std::size_t textLength = 0;
    switch (field.iFldType) {
    case fldZSTRING: {
        const char *text = static_cast<const char *>(value);
        textLength = strnlen(text, valueSize);
        constant.assign(text, text + textLength + 1);
        break;
    }
    case fldDATE: {
        TableDate date(0, 0, 0);
        std::memcpy(&date, value, sizeof date);
        if (date.Month() < 0 || date.Month() > 0xFFFF || date.Day() < 0 || date.Day() > 0xFFFF
            || date.Year() < std::numeric_limits<int16_t>::min()
            || date.Year() > std::numeric_limits<int16_t>::max())
            return false;
        DBIDATE encoded = 0;
        if (bde::DbiDateEncode(static_cast<uint16_t>(date.Month()), static_cast<uint16_t>(date.Day()),
                static_cast<int16_t>(date.Year()), &encoded)
            != DBIERR_NONE)
            return false;
        Append(constant, encoded);
        break;
    }
    case fldBOOL: {
        int32_t flag = 0;
        std::memcpy(&flag, value, sizeof flag);
        Append(constant, static_cast<int16_t>(flag == 1 ? 1 : 0));
        break;
    }
    case fldINT16:
    case fldINT32:
    case fldAUTOINC: {
        const auto *bytes = static_cast<const uint8_t *>(value);
        constant.assign(bytes, bytes + 4);
        break;
    }
    default:
        // The program never filters on other types.
        return false;
    }

    const std::size_t nameLength = strnlen(field.szName, sizeof field.szName);
    const bool text = field.iFldType == fldZSTRING;
    const std::size_t rootSize = text ? sizeof(CANCompare) : sizeof(CANBinary);
    const std::size_t nodesSize = rootSize + sizeof(CANField) + sizeof(CANConst);
    const std::size_t literalsSize = nameLength + 1 + constant.size();
    const std::size_t totalSize = sizeof(CANExpr) + nodesSize + literalsSize;
    // Every size and offset of the block is 16 bits wide.
    if (totalSize > std::numeric_limits<uint16_t>::max())
        return false;

    const auto fieldNode = static_cast<uint16_t>(rootSize);
    const auto constNode = static_cast<uint16_t>(rootSize + sizeof(CANField));
    std::vector<uint8_t> block;
    block.reserve(totalSize);
    Append(block,
        CANExpr { CANEXPRVERSION, static_cast<uint16_t>(totalSize), 3, sizeof(CANExpr),
            static_cast<uint16_t>(sizeof(CANExpr) + nodesSize) });
    if (text)
        Append(block,
            CANCompare { nodeCOMPARE, op, 1, static_cast<uint16_t>(textLength), fieldNode, constNode });
    else
        Append(block, CANBinary { nodeBINARY, op, fieldNode, constNode });
    Append(block, CANField { nodeFIELD, canFIELD, static_cast<uint16_t>(number), 0 });
    Append(block,
        CANConst { nodeCONST, canCONST, field.iFldType, static_cast<uint16_t>(constant.size()),
            static_cast<uint16_t>(nameLength + 1) });
    block.insert(block.end(), field.szName, field.szName + nameLength);
    block.push_back(0);
    block.insert(block.end(), constant.begin(), constant.end());

    hDBIFilter filter = nullptr;
    if (bde::DbiSetToBegin(m_cursor) != DBIERR_NONE)
        return false;
    if (bde::DbiAddFilter(
            m_cursor, 0, 1, 0, reinterpret_cast<const CANExpr *>(block.data()), nullptr, &filter)
        != DBIERR_NONE)
        return false;
    if (bde::DbiActivateFilter(m_cursor, filter) != DBIERR_NONE) {
        // A filter that never took effect is not left behind either.
        bde::DbiDropFilter(m_cursor, filter);
        return false;
    }
    const bool refreshed = Refresh();

    std::vector<uint8_t> probe(m_recordCapacity, 0);
    if (!ReadFirst(probe.data(), probe.size())) {
        bde::DbiDeactivateFilter(m_cursor, filter);
        bde::DbiDropFilter(m_cursor, filter);
        return false;
    }
    return refreshed;
}

void TableReader::ClearFilter()
{
    if (m_cursor == nullptr)
        return;
    bde::DbiDeactivateFilter(m_cursor, nullptr);
    bde::DbiDropFilter(m_cursor, nullptr);
}

void TableReader::Close()
{
    if (m_cursor != nullptr) {
        if (bde::DbiCloseCursor(&m_cursor) != DBIERR_NONE)
            ReportError(sid::ErrorClosingFile);
        m_cursor = nullptr;
    }
    m_recordBuffer.clear();
    m_fields.clear();
    m_packed.clear();
    m_field.clear();
    m_values.clear();
    m_engineForms.clear();
    m_slotEnds.clear();
    m_convertedFields.clear();
    m_key.clear();
    m_layoutMatches = false;
}
