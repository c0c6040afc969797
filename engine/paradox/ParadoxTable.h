#pragma once

// A read-only, checked reader of Paradox table files (.db), format levels 3.0 to 7.x, keyed and
// unkeyed, blocks of 1 to 32 KB. Every value taken from the file is checked before it is used:
// a damaged, truncated or hostile file gives an error, never a crash, a hang or a huge
// allocation.
//
// What it reads and what it refuses:
//   - the file is read once, whole (up to kMaxFileSize); the decoded table is immutable and
//     shared by every cursor that holds the shared_ptr;
//   - the header, the field table and the field names must lie inside the header, the field
//     sizes must suit their types and add up to the record size;
//   - the data block chain is followed from the first block: a block past the whole blocks of
//     the file, a block visited twice or a block whose records do not fit is BadBlockChain;
//     a chain that holds more or fewer records than the header counts is RecordCountMismatch
//     (the table is refused rather than read in part);
//   - encrypted tables are refused with Encrypted; encryption words that are no known scheme
//     are BadHeader;
//   - blob and memo files (.MB) are never opened: a blob field (M B F O G) is delivered as its
//     bytes in the record (leading text, then the 10-byte pointer into the .MB file).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paradox {

// Bytes of a table file. Its elements are left uninitialised when the buffer is sized: the read
// overwrites them at once, and zeroing a large table first costs as much as reading it.
template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

enum class Error {
    None,
    OpenFailed, // the file cannot be opened or read
    TooShort, // shorter than its header, or than its blocks claim
    BadHeader, // a header value out of range (record size, header size, block size, version ...)
    BadFieldTable, // field count outside 1..255, sizes that do not add up, names that do not fit
    UnknownFieldType, // a field type letter the format does not have
    BadBlockChain, // a loop, a block past the end of the file, a block count that disagrees
    RecordCountMismatch, // the rows in the blocks disagree with the header's record count
    Encrypted, // an encrypted table (refused)
    TooLarge, // over the reader's caps (file size, record count)
};

const char *ErrorText(Error error);

// One field as the table lists it.
struct Field {
    std::string name; // as stored (the table's code page), without the terminator
    char type = 0; // Paradox type letter: A D S I $ N L M B F O G T @ + # Y
    uint16_t size = 0; // bytes in the record (17 for #, whatever its decimals)
    uint16_t offset = 0; // offset in the record
    uint8_t decimals = 0; // # only: digits after the decimal point
};

class Table {
public:
    // Caps that keep a hostile header from costing more than a real family database would:
    // larger files and record counts are TooLarge. The largest family trees hold some hundreds
    // of thousands of people, and their link tables a few rows an event: 2^21 rows leave room
    // for those while keeping the dearest single engine call (an index over a whole table, a
    // stable sort) near a second, and its memory near 16 bytes a row besides the file's.
    static constexpr std::size_t kMaxFileSize = std::size_t(256) << 20; // 256 MiB
    static constexpr uint32_t kMaxRecords = uint32_t(1) << 21; // 2,097,152 rows

    // Reads and checks a whole table file. On success `out` holds the table.
    static Error Open(const std::string &path, std::shared_ptr<const Table> &out);
    // The same from bytes already in memory (used by the fuzz target and the tests).
    static Error FromBytes(std::vector<uint8_t> bytes, std::shared_ptr<const Table> &out);

    const std::vector<Field> &Fields() const { return m_fields; }
    uint16_t RecordSize() const { return m_recordSize; }
    uint32_t RecordCount() const { return static_cast<uint32_t>(m_records.size()); }
    uint16_t CodePage() const { return m_codePage; } // 437 when the file says 0
    uint16_t PrimaryKeyFields() const { return m_keyFields; } // 0 for an unkeyed table
    int Version() const { return m_version; } // 3, 4, 5 or 7 (format level)
    uint8_t FileVersionByte() const { return m_fileVersion; } // as stored: 3, 4, 5..9, 10, 11, 12
    uint32_t BlockSize() const { return m_blockSize; } // bytes, 1 KB to 32 KB
    // The sort order the header records: its byte, and the name that versions 4.x and later give
    // it (empty when there is none, or it cannot be read; the records are readable all the same).
    uint8_t SortOrderByte() const { return m_sortOrderByte; }
    const std::string &SortOrderName() const { return m_sortOrderName; }

    // The raw bytes of record i (0-based, in the order of the data block chain, which for a
    // keyed table is primary key order): RecordSize() bytes, numbers still in file form.
    // Precondition: i < RecordCount().
    const uint8_t *Record(uint32_t i) const { return m_bytes.data() + m_records[i]; }

private:
    Table() = default;
    Error load();
    Error loadFields(std::size_t fieldTable, std::size_t headerSize, std::size_t count);
    Error loadBlocks(std::size_t headerSize, uint32_t firstBlock, uint32_t recordCount);

    static Error FromFileBytes(FileBytes bytes, std::shared_ptr<const Table> &out);

    FileBytes m_bytes;
    std::vector<Field> m_fields;
    std::vector<uint32_t> m_records; // byte offset of each record in m_bytes
    uint16_t m_recordSize = 0;
    uint16_t m_codePage = 437;
    uint16_t m_keyFields = 0;
    int m_version = 0;
    uint8_t m_fileVersion = 0;
    uint32_t m_blockSize = 0;
    uint8_t m_sortOrderByte = 0;
    std::string m_sortOrderName;
};

// Field values in file form: numbers are big-endian with the sign bit flipped; a field whose
// bytes are all zero is blank. Decoders take a pointer to the field's bytes within a record.
bool IsBlank(const uint8_t *field, std::size_t size);
int16_t DecodeShort(const uint8_t *field); // S
int32_t DecodeLong(const uint8_t *field); // I, +, D (days since 1 January of year 1), T (ms)
double DecodeNumber(const uint8_t *field); // N, $, @
bool DecodeLogical(const uint8_t *field); // L: 0x81 true, 0x80 false

// Encoders write the file form (used to build search keys in record buffers).
void EncodeShort(int16_t value, uint8_t *field);
void EncodeLong(int32_t value, uint8_t *field);
void EncodeNumber(double value, uint8_t *field);
void EncodeLogical(bool value, uint8_t *field);

} // namespace paradox
