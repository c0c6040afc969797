#include "engine/paradox/ParadoxTable.h"

#include "engine/ByteReader.h"
#include "engine/ReadExactly.h"
#include "engine/paradox/ParadoxFormat.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace paradox {

namespace {

    FileIdentity IdentityFrom(const struct stat &info)
    {
        FileIdentity id;
        id.device = static_cast<uint64_t>(info.st_dev);
        id.inode = static_cast<uint64_t>(info.st_ino);
        id.size = static_cast<int64_t>(info.st_size);
        id.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        id.changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        return id;
    }

    // The largest header a table can have (its size is a 16-bit number).
    constexpr std::size_t kMaxHeaderSize = 0xFFFF;
    // Bytes read at a time when the whole file is passed over at open.
    constexpr std::size_t kPassChunk = std::size_t(1) << 20;
    // The longest piece of a batch of scattered records read at once: long enough that the
    // reads cost little next to the copying, short enough that its buffer's pages stay few.
    constexpr std::size_t kPieceBytes = std::size_t(256) << 10;
    // Tables up to this size are read whole when they are opened.
    constexpr std::size_t kResidentUpTo = std::size_t(256) << 10;
    // Tables up to this size are read whole once an eighth of them has been read one by one.
    constexpr std::size_t kWholeWhenMuchReadUpTo = std::size_t(16) << 20;

} // namespace

bool IdentityOf(int fd, FileIdentity &out)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return false;
    out = IdentityFrom(info);
    return true;
}

bool IdentityOf(const std::string &path, FileIdentity &out)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    out = IdentityFrom(info);
    return true;
}

Table::~Table()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

const char *ErrorText(Error error)
{
    switch (error) {
    case Error::None:
        return "no error";
    case Error::OpenFailed:
        return "the table file cannot be opened or read";
    case Error::TooShort:
        return "the table file is shorter than its header or its blocks claim";
    case Error::BadHeader:
        return "the table header holds a value out of range";
    case Error::BadFieldTable:
        return "the field table is damaged";
    case Error::UnknownFieldType:
        return "the table has a field of an unknown type";
    case Error::BadBlockChain:
        return "the chain of data blocks is damaged";
    case Error::RecordCountMismatch:
        return "the data blocks hold another number of records than the header says";
    case Error::Encrypted:
        return "the table is encrypted";
    case Error::TooLarge:
        return "the table is larger than this reader accepts";
    case Error::Changed:
        return "the table file changed or was cut short while it was being read";
    }
    return "unknown error";
}

Error Table::OpenFile(const std::string &path, std::shared_ptr<Table> &table)
{
    // Not blocking: a FIFO or a device under a table's name must not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Error::OpenFailed;
    table.reset(new Table());
    table->m_fd = fd; // closed with the table
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Error::OpenFailed;
    if (static_cast<uint64_t>(info.st_size) > kMaxFileSize)
        return Error::TooLarge;
    table->m_identity = IdentityFrom(info);
    table->m_fileSize = static_cast<std::size_t>(info.st_size);
    return Error::None;
}

Error Table::Open(const std::string &path, std::shared_ptr<const Table> &out)
{
    out.reset();
    std::shared_ptr<Table> table;
    if (const Error error = OpenFile(path, table); error != Error::None)
        return error;
    if (table->m_fileSize <= kResidentUpTo) {
        // A small table is read whole at once: it then keeps its version whatever happens to
        // the file.
        table->m_bytes.resize(table->m_fileSize);
        if (!engine::ReadExactly(table->m_fd, 0, table->m_fileSize, table->m_bytes.data())
            || !table->StillSameFile())
            return Error::Changed;
        table->m_resident = true;
        ::close(table->m_fd);
        table->m_fd = -1;
    }
    return Finish(std::move(table), out);
}

Error Table::Open(const std::string &path, const FileIdentity &savedFor, RecordLayout &saved,
    std::shared_ptr<const Table> &out)
{
    out.reset();
    std::shared_ptr<Table> table;
    if (const Error error = OpenFile(path, table); error != Error::None)
        return error;
    if (table->m_identity.SameVersion(savedFor))
        table->m_saved = &saved;
    const Error error = Finish(table, out);
    table->m_saved = nullptr;
    return error;
}

RecordLayout Table::Layout() const
{
    RecordLayout layout;
    layout.records = m_records;
    if (m_keyPrefixSize > 0) {
        if (m_resident) {
            layout.keyPrefixes.reserve(m_records.size() * m_keyPrefixSize);
            for (uint32_t i = 0; i < RecordCount(); ++i)
                layout.keyPrefixes.insert(layout.keyPrefixes.end(), Record(i), Record(i) + m_keyPrefixSize);
        } else {
            layout.keyPrefixes = m_keyPrefixes;
        }
    }
    return layout;
}

bool Table::Adopt(RecordLayout &saved, std::size_t headerSize, uint32_t recordCount)
{
    using namespace format;
    // Detect and prevent over-reads: every record must lie inside a whole block of the file,
    // after the block's header, whatever the saved layout says.
    if (saved.records.size() != recordCount
        || saved.keyPrefixes.size()
            != (m_resident ? saved.keyPrefixes.size() : std::size_t(recordCount) * m_keyPrefixSize))
        return false;
    const std::size_t blocksInFile = (m_fileSize - headerSize) / m_blockSize;
    // Records mostly follow each other within a block: one that starts where the one before it
    // ended and still ends inside that block needs no division to be placed.
    const std::size_t recordSize = m_recordSize;
    // Where a record following the last one checked starts (no place a record can have before
    // the first), and the last place in that record's block where a whole record still fits.
    std::size_t next = SIZE_MAX;
    std::size_t lastFit = 0;
    for (const uint32_t at : saved.records) {
        if (at == next && next <= lastFit) {
            next += recordSize;
            continue;
        }
        if (at < headerSize)
            return false;
        const std::size_t block = (at - headerSize) / m_blockSize;
        const std::size_t inBlock = (at - headerSize) % m_blockSize;
        if (block >= blocksInFile || inBlock < kBlockHeaderSize
            || (inBlock - kBlockHeaderSize) % m_recordSize != 0
            || !engine::ByteReader::Inside(inBlock, m_recordSize, m_blockSize))
            return false;
        next = std::size_t(at) + recordSize;
        lastFit = headerSize + (block + 1) * m_blockSize - recordSize;
    }
    m_records = std::move(saved.records);
    if (!m_resident && m_keyPrefixSize > 0)
        m_keyPrefixes = std::move(saved.keyPrefixes);
    return true;
}

Error Table::FromBytes(std::vector<uint8_t> bytes, std::shared_ptr<const Table> &out)
{
    out.reset();
    if (bytes.size() > kMaxFileSize)
        return Error::TooLarge;
    std::shared_ptr<Table> table(new Table());
    table->m_bytes.assign(bytes.begin(), bytes.end());
    table->m_fileSize = table->m_bytes.size();
    table->m_resident = true;
    return Finish(std::move(table), out);
}

Error Table::Finish(std::shared_ptr<Table> table, std::shared_ptr<const Table> &out)
{
    FileBytes header(std::min(table->m_fileSize, kMaxHeaderSize));
    if (!table->ReadAt(0, header.size(), header.data()))
        return Error::TooShort;
    if (const Error error = table->Load(header); error != Error::None)
        return error;
    if (table->m_fd >= 0 && !table->StillSameFile())
        return Error::Changed;
    out = std::move(table);
    return Error::None;
}

bool Table::ReadAt(std::size_t offset, std::size_t size, uint8_t *dest) const
{
    if (!engine::ByteReader::Inside(offset, size, m_fileSize))
        return false;
    if (size == 0)
        return true; // an empty file's buffers have no storage to copy from or to
    if (m_resident) {
        std::memcpy(dest, m_bytes.data() + offset, size);
        return true;
    }
    return engine::ReadExactly(m_fd, offset, size, dest);
}

bool Table::StillSameFile() const
{
    struct stat info { };
    if (::fstat(m_fd, &info) != 0)
        return false;
    const FileIdentity now = IdentityFrom(info);
    if (now.SameVersion(m_identity))
        return true;
    // A file replaced under its name (renamed over, or deleted) changes its change time by
    // losing its last name, not its bytes: without names and with the same size and
    // modification time it is still the version that was opened.
    return info.st_nlink == 0 && now.SameFile(m_identity) && now.size == m_identity.size
        && now.modifiedNs == m_identity.modifiedNs;
}

bool Table::WorthReadingWhole(std::size_t bytesReadOneByOne) const
{
    // Any table once as many bytes as the file holds have been read from it one by one (the due
    // rows of day after day): memory then stays within what was read.
    return (m_fileSize <= kWholeWhenMuchReadUpTo && bytesReadOneByOne >= m_fileSize / 8)
        || bytesReadOneByOne >= m_fileSize;
}

Error Table::ReadRecord(uint32_t i, uint8_t *dest) const
{
    if (m_resident) {
        std::memcpy(dest, Record(i), m_recordSize);
        return Error::None;
    }
    // Checked after the read: a write that landed before it changed the identity.
    if (!engine::ReadExactly(m_fd, m_records[i], m_recordSize, dest) || !StillSameFile())
        return Error::Changed;
    // A small table of which a good part has been read one record at a time (a link table,
    // looked up for every event) is cheaper read whole: one read instead of a read for each of
    // its records, for memory of a few times what was read.
    m_bytesReadOneByOne += m_recordSize;
    if (WorthReadingWhole(m_bytesReadOneByOne))
        LoadAll(); // a failure leaves the table reading record by record
    return Error::None;
}

Error Table::ReadRecords(
    std::span<const uint32_t> numbers, std::size_t length, uint8_t *dest, std::size_t stride) const
{
    length = std::min<std::size_t>(length, m_recordSize);
    // A batch is read in pieces into one buffer kept from call to call, which costs no more
    // reading than the file's bytes between its records and far fewer fresh pages than the whole
    // file: a table is read whole only once as many bytes as it holds have been read from it
    // (the due rows of day after day).
    if (!m_resident && m_bytesReadOneByOne >= m_fileSize)
        LoadAll(); // a failure leaves the table reading on demand
    if (m_resident) {
        for (std::size_t k = 0; k < numbers.size(); ++k)
            std::memcpy(dest + k * stride, Record(numbers[k]), length);
        return Error::None;
    }
    if (numbers.size() > UINT32_MAX)
        return Error::TooLarge; // an index must fit the low half of its entry below
    // Each wanted record as its place in the file above its index in `numbers`: sorted as plain
    // numbers, which compare far faster than through two lookups, and mostly already in order
    // (keys of rows written in key order).
    std::vector<uint64_t> byPlace(numbers.size());
    for (std::size_t k = 0; k < byPlace.size(); ++k)
        byPlace[k] = (uint64_t { m_records[numbers[k]] } << 32) | k;
    if (!std::is_sorted(byPlace.begin(), byPlace.end()))
        std::sort(byPlace.begin(), byPlace.end());
    const auto placeOf = [](uint64_t entry) { return static_cast<std::size_t>(entry >> 32); };
    // Records up to a block apart share a read: copying a block costs less than a read of its own.
    const std::size_t gap = std::max<std::size_t>(m_blockSize, 4096);
    // One buffer for every piece (none is longer than a pass chunk or one record), kept from
    // call to call: a fresh megabyte for every call is a megabyte of fresh pages to fault in,
    // and sizing a vector per piece loops over its bytes, initialised or not.
    if (!m_piece)
        m_piece.reset(new uint8_t[kPieceBytes + m_recordSize]);
    uint8_t *const piece = m_piece.get();
    for (std::size_t first = 0; first < byPlace.size();) {
        const std::size_t start = placeOf(byPlace[first]);
        std::size_t end = start + m_recordSize;
        std::size_t last = first + 1;
        while (last < byPlace.size()) {
            const std::size_t at = placeOf(byPlace[last]);
            if (at > end + gap || at + m_recordSize - start > kPieceBytes)
                break;
            end = std::max(end, at + m_recordSize);
            ++last;
        }
        if (!engine::ReadExactly(m_fd, start, end - start, piece))
            return Error::Changed;
        for (std::size_t j = first; j < last; ++j) {
            const auto k = static_cast<std::size_t>(byPlace[j] & UINT32_MAX);
            std::memcpy(dest + k * stride, piece + (placeOf(byPlace[j]) - start), length);
        }
        m_bytesReadOneByOne += (last - first) * m_recordSize;
        first = last;
    }
    return StillSameFile() ? Error::None : Error::Changed;
}

const std::vector<uint32_t> &Table::RecordsInFileOrder() const
{
    // Empty when the chain runs through the file from front to back, as it mostly does.
    if (m_fileOrder.empty() && !std::is_sorted(m_records.begin(), m_records.end())) {
        m_fileOrder.resize(m_records.size());
        for (uint32_t i = 0; i < m_fileOrder.size(); ++i)
            m_fileOrder[i] = i;
        std::sort(m_fileOrder.begin(), m_fileOrder.end(),
            [&](uint32_t a, uint32_t b) { return m_records[a] < m_records[b]; });
    }
    return m_fileOrder;
}

bool Table::ReadPiece(std::size_t offset, std::size_t size, FileBytes &piece) const
{
    piece.resize(size);
    return engine::ReadExactly(m_fd, offset, size, piece.data());
}

Error Table::LoadAll() const
{
    if (m_resident)
        return Error::None;
    FileBytes bytes(m_fileSize);
    if (!engine::ReadExactly(m_fd, 0, m_fileSize, bytes.data()) || !StillSameFile())
        return Error::Changed;
    m_bytes = std::move(bytes);
    m_resident = true;
    // Everything is in memory now: the file and the prefixes are no longer needed.
    auto &self = const_cast<Table &>(*this);
    std::vector<uint8_t>().swap(self.m_keyPrefixes);
    m_piece.reset();
    ::close(self.m_fd);
    self.m_fd = -1;
    return Error::None;
}

Error Table::Load(const FileBytes &bytes)
{
    using namespace format;
    const engine::ByteReader header(bytes.data(), bytes.size());
    if (!header.Fits(0, kFixedHeaderEnd))
        return Error::TooShort;
    uint8_t fileType = 0;
    uint8_t blockKb = 0;
    uint16_t headerSize = 0;
    uint16_t fieldCount = 0;
    uint16_t firstBlock = 0;
    uint16_t fileBlocks = 0;
    uint32_t encryption1 = 0;
    uint32_t recordCount = 0;
    if (!header.U8(kFileVersion, m_fileVersion) || !header.U8(kFileType, fileType)
        || !header.U16(kHeaderSize, headerSize) || !header.U8(kMaxTableSize, blockKb)
        || !header.U16(kRecordSize, m_recordSize) || !header.U32(kEncryption1, encryption1)
        || !header.U16(kNumFields, fieldCount) || !header.U16(kPrimaryKeyFields, m_keyFields)
        || !header.U32(kNumRecords, recordCount) || !header.U16(kFirstBlock, firstBlock)
        || !header.U16(kFileBlocks, fileBlocks) || !header.U8(kSortOrder, m_sortOrderByte))
        return Error::TooShort;

    m_version = FormatLevel(m_fileVersion);
    if (m_version == 0)
        return Error::BadHeader;
    const bool extended = m_fileVersion >= 5;
    const std::size_t fieldTable = extended ? kExtendedHeaderEnd : kFixedHeaderEnd;
    uint32_t encryption2 = 0;
    uint16_t codePage = 0;
    if (!header.Fits(0, fieldTable)
        || (extended && (!header.U32(kEncryption2, encryption2) || !header.U16(kDosCodePage, codePage))))
        return Error::TooShort;

    if (fileType != kFileTypeKeyed && fileType != kFileTypeUnkeyed)
        return Error::BadHeader; // an index file, or damage

    if (headerSize < fieldTable)
        return Error::BadHeader;
    if (headerSize > m_fileSize || !header.Fits(0, headerSize))
        return Error::TooShort;

    if (blockKb < kMinBlockKb || blockKb > kMaxBlockKb)
        return Error::BadHeader;
    m_blockSize = blockKb * 1024u;

    if (m_recordSize == 0 || m_recordSize > m_blockSize - kBlockHeaderSize)
        return Error::BadHeader;

    // Encryption: a known scheme is refused as such; words that are no scheme are damage.
    if (extended) {
        if (encryption1 != 0 && encryption1 != kEncryptionMarker)
            return Error::BadHeader;
        if (encryption2 != 0)
            return Error::Encrypted;
    } else if (encryption1 != 0) {
        return Error::Encrypted;
    }

    if (fieldCount < 1 || fieldCount > 255)
        return Error::BadFieldTable;
    if (m_keyFields > fieldCount)
        return Error::BadHeader;

    if (extended)
        m_codePage = codePage == 0 ? 437 : codePage;

    if (const Error error = LoadFields(header.Part(0, headerSize), fieldTable, fieldCount);
        error != Error::None)
        return error;
    if (m_keyFields > 0) {
        const Field &last = m_fields[m_keyFields - 1u];
        m_keyPrefixSize = static_cast<uint16_t>(last.offset + last.size); // <= record size
    }

    if (recordCount > kMaxRecords)
        return Error::TooLarge;
    if (m_saved != nullptr && Adopt(*m_saved, headerSize, recordCount)) {
        m_usedSavedLayout = true;
        return Error::None;
    }
    return LoadBlocks(headerSize, firstBlock, recordCount, fileBlocks);
}

Error Table::LoadFields(const engine::ByteReader &header, std::size_t fieldTable, std::size_t count)
{
    using namespace format;
    // Two bytes a field: its type code and its size.
    if (!header.FitsCount(fieldTable, count, 2))
        return Error::BadFieldTable;
    const uint8_t *types = header.At(fieldTable);

    m_fields.resize(count);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Field &field = m_fields[i];
        const uint8_t code = types[2 * i];
        const uint8_t size = types[2 * i + 1];
        field.type = TypeLetter(code);
        if (field.type == 0)
            return Error::UnknownFieldType;
        if (!PlausibleSize(field.type, size))
            return Error::BadFieldTable;
        if (field.type == '#') {
            field.decimals = size;
            field.size = kBcdSize;
        } else {
            field.size = size;
        }
        field.offset = static_cast<uint16_t>(offset); // offset < recordSize <= 32 KB
        offset += field.size;
        if (offset > m_recordSize)
            return Error::BadFieldTable;
    }
    if (offset != m_recordSize)
        return Error::BadFieldTable;

    // The header is at most 64 KB: none of these sums overflows.
    const std::size_t nameSlot = m_fileVersion >= 12 ? kTableNameSlot7 : kTableNameSlot;
    std::size_t at = fieldTable + 2 * count + kPointerSize * (count + 1) + nameSlot;
    for (Field &field : m_fields) {
        std::string_view name;
        if (!header.Text(at, name))
            return Error::BadFieldTable; // a name without its terminator inside the header
        field.name.assign(name);
        at += name.size() + 1;
    }

    if (m_fileVersion >= 5) {
        // The name, when it ends inside the header within its cap; a table without one is read
        // all the same.
        const std::size_t nameAt = at + 2 * count;
        std::string_view name;
        if (header.Fits(nameAt, 0)
            && header.Part(nameAt, std::min(kMaxSortOrderName + 1, header.Size() - nameAt)).Text(0, name))
            m_sortOrderName.assign(name);
    }
    return Error::None;
}

Error Table::LoadBlocks(
    std::size_t headerSize, uint32_t firstBlock, uint32_t recordCount, uint16_t fileBlocks)
{
    using namespace format;
    const std::size_t fileSize = m_fileSize;
    // Only whole blocks count: a block number past them points past the end of the file. A
    // file with fewer blocks than its header counts has been cut short.
    const std::size_t blocksInFile = (fileSize - headerSize) / m_blockSize;
    if (fileBlocks > blocksInFile)
        return Error::TooShort;

    // One pass over the blocks in file order keeps what the chain walk needs: each block's
    // successor and the number of records it holds (kNoRecords: a damaged count), and for a
    // keyed table the key prefix of every record a valid block holds. A table in memory is
    // looked at in place.
    constexpr uint16_t kDamaged = 0xFFFF;
    std::vector<uint16_t> next(blocksInFile + 1, 0);
    std::vector<uint16_t> inBlock(blocksInFile + 1, kDamaged);
    std::vector<std::size_t> prefixAt; // where block b's prefixes start in `prefixes`
    std::vector<uint8_t> prefixes;
    const bool keepPrefixes = m_keyPrefixSize > 0 && !m_resident;
    if (keepPrefixes)
        prefixAt.assign(blocksInFile + 1, 0);

    const std::size_t blocksPerChunk = std::max<std::size_t>(1, kPassChunk / m_blockSize);
    FileBytes chunk(m_resident ? 0 : std::min(blocksPerChunk, blocksInFile) * m_blockSize);
    for (std::size_t first = 1; first <= blocksInFile; first += blocksPerChunk) {
        const std::size_t count = std::min(blocksPerChunk, blocksInFile + 1 - first);
        const std::size_t start = headerSize + (first - 1) * std::size_t(m_blockSize);
        const uint8_t *bytes = nullptr;
        if (m_resident) {
            bytes = m_bytes.data() + start;
        } else {
            if (!engine::ReadExactly(m_fd, start, count * m_blockSize, chunk.data()))
                return Error::Changed; // shorter than when it was opened
            bytes = chunk.data();
        }
        for (std::size_t i = 0; i < count; ++i) {
            const engine::ByteReader block(bytes + i * m_blockSize, m_blockSize);
            const std::size_t b = first + i;
            uint16_t addDataSize = 0;
            if (!block.U16(0, next[b]) || !block.U16(4, addDataSize))
                continue;
            // The offset of the last record from the first: a whole number of records, -1
            // record when the block is empty, and the records inside the block.
            const int used = static_cast<int16_t>(addDataSize) + m_recordSize;
            if (used < 0 || used % m_recordSize != 0 || !block.Fits(kBlockHeaderSize, std::size_t(used)))
                continue;
            inBlock[b] = static_cast<uint16_t>(used / m_recordSize); // < 32 KB
            if (keepPrefixes) {
                prefixAt[b] = prefixes.size();
                for (std::size_t r = 0; r < inBlock[b]; ++r) {
                    const uint8_t *record = block.At(kBlockHeaderSize + r * m_recordSize);
                    prefixes.insert(prefixes.end(), record, record + m_keyPrefixSize);
                }
            }
        }
    }

    // The records found can be no more than the header's count (checked as we go) nor than
    // the file can hold, so that a hostile count reserves nothing big.
    m_records.clear();
    m_records.reserve(std::min<std::size_t>(recordCount, (fileSize - headerSize) / m_recordSize));
    if (keepPrefixes)
        m_keyPrefixes.reserve(m_records.capacity() * m_keyPrefixSize);

    std::vector<bool> visited(blocksInFile + 1, false);
    uint32_t block = firstBlock;
    while (block != 0) {
        if (block > blocksInFile)
            return Error::BadBlockChain;
        if (visited[block])
            return Error::BadBlockChain; // a loop
        visited[block] = true;
        if (inBlock[block] == kDamaged)
            return Error::BadBlockChain;

        const std::size_t start = headerSize + (block - 1) * std::size_t(m_blockSize);
        const std::size_t records = inBlock[block];
        if (m_records.size() + records > recordCount)
            return Error::RecordCountMismatch;
        for (std::size_t r = 0; r < records; ++r)
            m_records.push_back(static_cast<uint32_t>(start + kBlockHeaderSize + r * m_recordSize));
        if (keepPrefixes) {
            const auto from = prefixes.begin() + static_cast<std::ptrdiff_t>(prefixAt[block]);
            m_keyPrefixes.insert(
                m_keyPrefixes.end(), from, from + static_cast<std::ptrdiff_t>(records * m_keyPrefixSize));
        }
        block = next[block];
    }
    if (m_records.size() != recordCount)
        return Error::RecordCountMismatch;
    return Error::None;
}

} // namespace paradox
