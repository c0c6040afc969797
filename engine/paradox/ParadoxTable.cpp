#include "engine/paradox/ParadoxTable.h"

#include "engine/paradox/ParadoxFormat.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paradox {

namespace {

    // Little-endian header numbers. Callers have checked that the bytes are there.
    uint16_t readU16(const FileBytes &bytes, std::size_t at)
    {
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }

    uint32_t readU32(const FileBytes &bytes, std::size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8
            | static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }

    // Reads the whole file, refusing one over the cap before reading it.
    Error readFile(const std::string &path, FileBytes &bytes)
    {
        // O_NONBLOCK: a FIFO under the table's name must be refused, not waited on.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return Error::OpenFailed;
        struct stat info { };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return Error::OpenFailed;
        }
        if (static_cast<uint64_t>(info.st_size) > Table::kMaxFileSize) {
            ::close(fd);
            return Error::TooLarge;
        }
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // the file shrank under us: what was read is checked like any short file
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        bytes.resize(done);
        return Error::None;
    }

} // namespace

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
    }
    return "unknown error";
}

Error Table::Open(const std::string &path, std::shared_ptr<const Table> &out)
{
    out.reset();
    FileBytes bytes;
    if (const Error error = readFile(path, bytes); error != Error::None)
        return error;
    return FromFileBytes(std::move(bytes), out);
}

Error Table::FromBytes(std::vector<uint8_t> bytes, std::shared_ptr<const Table> &out)
{
    return FromFileBytes(FileBytes(bytes.begin(), bytes.end()), out);
}

Error Table::FromFileBytes(FileBytes bytes, std::shared_ptr<const Table> &out)
{
    out.reset();
    if (bytes.size() > kMaxFileSize)
        return Error::TooLarge;
    std::shared_ptr<Table> table(new Table());
    table->m_bytes = std::move(bytes);
    if (const Error error = table->load(); error != Error::None)
        return error;
    out = std::move(table);
    return Error::None;
}

Error Table::load()
{
    using namespace format;
    const std::size_t fileSize = m_bytes.size();
    if (fileSize < kFixedHeaderEnd)
        return Error::TooShort;

    m_fileVersion = m_bytes[kFileVersion];
    m_version = FormatLevel(m_fileVersion);
    if (m_version == 0)
        return Error::BadHeader;
    const bool extended = m_fileVersion >= 5;
    const std::size_t fieldTable = extended ? kExtendedHeaderEnd : kFixedHeaderEnd;
    if (fileSize < fieldTable)
        return Error::TooShort;

    const uint8_t fileType = m_bytes[kFileType];
    if (fileType != kFileTypeKeyed && fileType != kFileTypeUnkeyed)
        return Error::BadHeader; // an index file, or damage

    const std::size_t headerSize = readU16(m_bytes, kHeaderSize);
    if (headerSize < fieldTable)
        return Error::BadHeader;
    if (headerSize > fileSize)
        return Error::TooShort;

    const unsigned blockKb = m_bytes[kMaxTableSize];
    if (blockKb < kMinBlockKb || blockKb > kMaxBlockKb)
        return Error::BadHeader;
    m_blockSize = blockKb * 1024;

    m_recordSize = readU16(m_bytes, kRecordSize);
    if (m_recordSize == 0 || m_recordSize > m_blockSize - kBlockHeaderSize)
        return Error::BadHeader;

    // Encryption: a known scheme is refused as such; words that are no scheme are damage.
    const uint32_t encryption1 = readU32(m_bytes, kEncryption1);
    if (extended) {
        const uint32_t encryption2 = readU32(m_bytes, kEncryption2);
        if (encryption1 != 0 && encryption1 != kEncryptionMarker)
            return Error::BadHeader;
        if (encryption2 != 0)
            return Error::Encrypted;
    } else if (encryption1 != 0) {
        return Error::Encrypted;
    }

    const std::size_t fieldCount = readU16(m_bytes, kNumFields);
    if (fieldCount < 1 || fieldCount > 255)
        return Error::BadFieldTable;
    m_keyFields = readU16(m_bytes, kPrimaryKeyFields);
    if (m_keyFields > fieldCount)
        return Error::BadHeader;

    if (extended) {
        const uint16_t codePage = readU16(m_bytes, kDosCodePage);
        m_codePage = codePage == 0 ? 437 : codePage;
    }

    if (const Error error = loadFields(fieldTable, headerSize, fieldCount); error != Error::None)
        return error;

    const uint32_t recordCount = readU32(m_bytes, kNumRecords);
    if (recordCount > kMaxRecords)
        return Error::TooLarge;
    return loadBlocks(headerSize, readU16(m_bytes, kFirstBlock), recordCount);
}

Error Table::loadFields(std::size_t fieldTable, std::size_t headerSize, std::size_t count)
{
    using namespace format;
    // Detect and prevent over-reads: everything below lies inside the header.
    const std::size_t typesEnd = fieldTable + 2 * count;
    if (typesEnd > headerSize)
        return Error::BadFieldTable;

    m_fields.resize(count);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Field &field = m_fields[i];
        const uint8_t code = m_bytes[fieldTable + 2 * i];
        const uint8_t size = m_bytes[fieldTable + 2 * i + 1];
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

    const std::size_t nameSlot = m_fileVersion >= 12 ? kTableNameSlot7 : kTableNameSlot;
    std::size_t at = typesEnd + kPointerSize * (count + 1) + nameSlot;
    for (Field &field : m_fields) {
        std::size_t end = at;
        while (end < headerSize && m_bytes[end] != 0)
            ++end;
        if (end >= headerSize)
            return Error::BadFieldTable; // a name without its terminator inside the header
        field.name.assign(reinterpret_cast<const char *>(m_bytes.data() + at), end - at);
        at = end + 1;
    }

    m_sortOrderByte = m_bytes[kSortOrder];
    if (m_fileVersion >= 5) {
        // Detect and prevent over-reads: the name must end inside the header, within its cap.
        const std::size_t nameAt = at + 2 * count; // both at most 64 KB: no overflow
        std::size_t end = nameAt;
        while (end < headerSize && end - nameAt <= kMaxSortOrderName && m_bytes[end] != 0)
            ++end;
        if (end < headerSize && m_bytes[end] == 0)
            m_sortOrderName.assign(reinterpret_cast<const char *>(m_bytes.data() + nameAt), end - nameAt);
    }
    return Error::None;
}

Error Table::loadBlocks(std::size_t headerSize, uint32_t firstBlock, uint32_t recordCount)
{
    using namespace format;
    const std::size_t fileSize = m_bytes.size();
    // Only whole blocks count: a block number past them points past the end of the file. A
    // file with fewer blocks than its header counts has been cut short.
    const std::size_t blocksInFile = (fileSize - headerSize) / m_blockSize;
    if (readU16(m_bytes, kFileBlocks) > blocksInFile)
        return Error::TooShort;

    // The records found can be no more than the header's count (checked as we go) nor than
    // the file can hold, so that a hostile count reserves nothing big.
    m_records.clear();
    m_records.reserve(std::min<std::size_t>(recordCount, (fileSize - headerSize) / m_recordSize));

    std::vector<bool> visited(blocksInFile + 1, false);
    uint32_t block = firstBlock;
    while (block != 0) {
        if (block > blocksInFile)
            return Error::BadBlockChain;
        if (visited[block])
            return Error::BadBlockChain; // a loop
        visited[block] = true;

        const std::size_t start = headerSize + (block - 1) * std::size_t(m_blockSize);
        const uint16_t next = readU16(m_bytes, start);
        const int addDataSize = static_cast<int16_t>(readU16(m_bytes, start + 4));
        // The offset of the last record from the first: a whole number of records, -1 record
        // when the block is empty, and the records inside the block.
        const int used = addDataSize + m_recordSize;
        if (used < 0 || used % m_recordSize != 0 || kBlockHeaderSize + std::size_t(used) > m_blockSize)
            return Error::BadBlockChain;
        const std::size_t inBlock = std::size_t(used) / m_recordSize;
        if (m_records.size() + inBlock > recordCount)
            return Error::RecordCountMismatch;
        for (std::size_t r = 0; r < inBlock; ++r)
            m_records.push_back(static_cast<uint32_t>(start + kBlockHeaderSize + r * m_recordSize));
        block = next;
    }
    if (m_records.size() != recordCount)
        return Error::RecordCountMismatch;
    return Error::None;
}

} // namespace paradox
