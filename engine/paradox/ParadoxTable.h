#pragma once

// A read-only, checked reader of Paradox table files (.db), format levels 3.0 to 7.x, keyed and
// unkeyed, blocks of 1 to 32 KB. Every value taken from the file is checked before it is used:
// a damaged, truncated or hostile file gives an error, never a crash, a hang or a huge
// allocation.
//
// What it reads and what it refuses:
//   - a table file of up to 256 KiB is read whole when it is opened. A larger one is read on
//     demand: at open the header and the data block chain
//     (in one sequential pass that keeps only the block headers and the primary key of each
//     record), afterwards each record when it is asked for, or the whole file when a caller
//     is going to visit every record anyway (LoadAll). Memory thus follows what is read;
//   - the table keeps the version it was opened on: its file stays open, and every read from
//     it is checked against the file's identity (device, inode, size, modification and change
//     time) taken at open. A file changed or cut short underneath is Error::Changed, never
//     another version's bytes or a crash;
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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class ByteReader;
}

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
    Changed, // the file changed or was cut short after it was opened
};

// What identifies one version of a file: a rewrite, even to the same size and modification
// time, changes the change time.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool SameFile(const FileIdentity &o) const { return device == o.device && inode == o.inode; }
    bool SameVersion(const FileIdentity &o) const
    {
        return SameFile(o) && size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
};

// The identity of an open file or of a path; false when it cannot be taken.
bool IdentityOf(int fd, FileIdentity &out);
bool IdentityOf(const std::string &path, FileIdentity &out);

const char *ErrorText(Error error);

// One field as the table lists it.
struct Field {
    std::string name; // as stored (the table's code page), without the terminator
    char type = 0; // Paradox type letter: A D S I $ N L M B F O G T @ + # Y
    uint16_t size = 0; // bytes in the record (17 for #, whatever its decimals)
    uint16_t offset = 0; // offset in the record
    uint8_t decimals = 0; // # only: digits after the decimal point
};

// Where the records of one version of a table lie: what the pass over the block chain finds at
// open, kept by a caller so that the next open of the same version can skip that pass.
struct RecordLayout {
    std::vector<uint32_t> records; // byte offset of each record in the file, in chain order
    std::vector<uint8_t> keyPrefixes; // the key prefix of each record (keyed tables)
};

class Table {
public:
    // The largest table the Paradox format can describe: block numbers are 16-bit, so a file
    // holds at most 65,535 blocks of at most 32 KiB after a header of at most 64 KiB (2 GiB in
    // all), and each block at most (32 KiB - 6) / record size records (2,147,057,670 rows at a
    // record size of 1). Larger files and record counts are TooLarge. These are the format's
    // own limits, not the reader's: memory follows what is read (an offset of 4 bytes a row
    // and the records a caller reads), never a count the header claims.
    static constexpr std::size_t kMaxFileSize = 0xFFFF + std::size_t(0xFFFF) * (32u << 10);
    static constexpr uint32_t kMaxRecords = 0xFFFFu * ((32u << 10) - 6);

    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    ~Table();

    // Opens and checks a table file. On success `out` holds the table, still reading from the
    // file.
    static Error Open(const std::string &path, std::shared_ptr<const Table> &out);
    // The same with the layout a caller kept for one version of the file: used, after checks
    // that it fits the header and the file, when the file opened is that very version.
    // The layout is taken over (moved from) when it is used.
    static Error Open(const std::string &path, const FileIdentity &savedFor, RecordLayout &saved,
        std::shared_ptr<const Table> &out);
    // True when the table was opened with a saved layout.
    bool UsedSavedLayout() const { return m_usedSavedLayout; }
    // The layout of the records, for a caller to keep (the key prefixes of a resident table are
    // taken from its records).
    RecordLayout Layout() const;
    // The same from bytes already in memory (used by the fuzz target and the tests): resident.
    static Error FromBytes(std::vector<uint8_t> bytes, std::shared_ptr<const Table> &out);

    const std::vector<Field> &Fields() const { return m_fields; }
    uint16_t RecordSize() const { return m_recordSize; }
    uint32_t RecordCount() const { return static_cast<uint32_t>(m_records.size()); }
    uint16_t CodePage() const { return m_codePage; } // 437 when the file says 0
    uint16_t PrimaryKeyFields() const { return m_keyFields; } // 0 for an unkeyed table
    int Version() const { return m_version; } // 3, 4, 5 or 7 (format level)
    uint8_t FileVersionByte() const { return m_fileVersion; } // as stored: 3, 4, 5..9, 10, 11, 12
    uint32_t BlockSize() const { return m_blockSize; } // bytes, 1 KB to 32 KB
    // The file's identity when it was opened (all zero for a table from bytes).
    const FileIdentity &Identity() const { return m_identity; }
    // The sort order the header records: its byte, and the name that versions 4.x and later give
    // it (empty when there is none, or it cannot be read; the records are readable all the same).
    uint8_t SortOrderByte() const { return m_sortOrderByte; }
    const std::string &SortOrderName() const { return m_sortOrderName; }

    // Copies the raw bytes of record i (0-based, in the order of the data block chain, which for
    // a keyed table is primary key order) into dest: RecordSize() bytes, numbers still in file
    // form. Precondition: i < RecordCount().
    Error ReadRecord(uint32_t i, uint8_t *dest) const;

    // Copies the leading `length` bytes (at most RecordSize()) of each record numbers[k] to
    // dest + k * stride, for a caller that needs many scattered records at once. The records
    // are read in the order they lie in the file, those a block or less apart in one read, so
    // that no block is read twice, and the file's identity is checked once, after the last
    // read. Changed when the file changed underneath (some records may have been copied then).
    // Precondition: every number < RecordCount(), stride >= length.
    Error ReadRecords(
        std::span<const uint32_t> numbers, std::size_t length, uint8_t *dest, std::size_t stride) const;

    // Makes every record resident (one sequential read of the file), for a caller that is going
    // to visit them all. Idempotent; a failure leaves the table reading on demand.
    Error LoadAll() const;
    bool IsResident() const { return m_resident; }

    // Calls visit(i, bytes) once for every record, in the order the records lie in the file,
    // reading the file in large pieces without keeping it: for a caller that needs a few bytes
    // of every record. Changed when the file changed underneath (visit may have been called for
    // some records then).
    template <typename Visit> Error ForEachRecord(Visit &&visit) const;
    // Record i in memory. Precondition: IsResident() and i < RecordCount().
    const uint8_t *Record(uint32_t i) const { return m_bytes.data() + m_records[i]; }

    // The leading bytes of record i that hold its primary key fields (KeyPrefixSize() bytes,
    // at their offsets in the record); kept in memory for every record of a keyed table, so
    // that a key search reads nothing. Precondition: PrimaryKeyFields() > 0, i < RecordCount().
    const uint8_t *KeyPrefix(uint32_t i) const
    {
        return m_resident ? Record(i) : m_keyPrefixes.data() + std::size_t(i) * m_keyPrefixSize;
    }
    uint16_t KeyPrefixSize() const { return m_keyPrefixSize; }

private:
    Table() = default;
    // Reads `size` bytes at `offset` of the table's bytes (memory or file); false when they are
    // not all there.
    bool ReadAt(std::size_t offset, std::size_t size, uint8_t *dest) const;
    Error Load(const FileBytes &header);
    // header: the header's bytes, up to the first block.
    Error LoadFields(const engine::ByteReader &header, std::size_t fieldTable, std::size_t count);
    Error LoadBlocks(std::size_t headerSize, uint32_t firstBlock, uint32_t recordCount, uint16_t fileBlocks);
    bool StillSameFile() const;
    // Whether a table of which this much has been read record by record is cheaper read whole.
    bool WorthReadingWhole(std::size_t bytesReadOneByOne) const;
    // The records ordered by their place in the file, and one piece of it at a time.
    const std::vector<uint32_t> &RecordsInFileOrder() const;
    bool ReadPiece(std::size_t offset, std::size_t size, FileBytes &piece) const;

    // Opens the file without blocking and takes its identity; a folder, FIFO or device is refused.
    static Error OpenFile(const std::string &path, std::shared_ptr<Table> &table);
    static Error Finish(std::shared_ptr<Table> table, std::shared_ptr<const Table> &out);
    bool Adopt(RecordLayout &saved, std::size_t headerSize, uint32_t recordCount);

    int m_fd = -1; // the open file; -1 once resident
    RecordLayout *m_saved = nullptr; // during the open only
    bool m_usedSavedLayout = false;
    FileIdentity m_identity;
    std::size_t m_fileSize = 0;
    mutable bool m_resident = false;
    mutable FileBytes m_bytes; // the whole file, once resident
    std::vector<Field> m_fields;
    std::vector<uint32_t> m_records; // byte offset of each record in the file
    mutable std::vector<uint32_t> m_fileOrder; // record numbers by offset, when that differs
    mutable std::size_t m_bytesReadOneByOne = 0;
    mutable std::unique_ptr<uint8_t[]> m_piece; // ReadRecords' buffer, once it has needed one
    std::vector<uint8_t> m_keyPrefixes; // KeyPrefixSize() bytes per record, while not resident
    uint16_t m_keyPrefixSize = 0;
    uint16_t m_recordSize = 0;
    uint16_t m_codePage = 437;
    uint16_t m_keyFields = 0;
    int m_version = 0;
    uint8_t m_fileVersion = 0;
    uint32_t m_blockSize = 0;
    uint8_t m_sortOrderByte = 0;
    std::string m_sortOrderName;
};

template <typename Visit> Error Table::ForEachRecord(Visit &&visit) const
{
    if (m_resident) {
        for (uint32_t i = 0; i < RecordCount(); ++i)
            visit(i, Record(i));
        return Error::None;
    }
    const std::vector<uint32_t> &order = RecordsInFileOrder();
    const std::size_t pieceSize = std::max<std::size_t>(std::size_t(1) << 20, m_recordSize);
    FileBytes piece;
    std::size_t pieceStart = 0;
    std::size_t pieceEnd = 0;
    for (std::size_t k = 0; k < RecordCount(); ++k) {
        const uint32_t i = order.empty() ? static_cast<uint32_t>(k) : order[k];
        const std::size_t at = m_records[i];
        if (at < pieceStart || at + m_recordSize > pieceEnd) {
            pieceStart = at;
            pieceEnd = std::min(m_fileSize, at + pieceSize);
            if (!ReadPiece(pieceStart, pieceEnd - pieceStart, piece))
                return Error::Changed;
        }
        visit(i, piece.data() + (at - pieceStart));
    }
    return StillSameFile() ? Error::None : Error::Changed;
}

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
