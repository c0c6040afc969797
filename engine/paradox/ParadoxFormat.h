#pragma once

// The layout of a Paradox table file (.db), as far as a reader of its records needs it.
// Numbers in the header and the block headers are little-endian; field values in the records
// are big-endian with the sign bit flipped (see ParadoxTable.h).

#include <cstddef>
#include <cstdint>

namespace paradox::format {

// The fixed header, present in every version.
constexpr std::size_t kRecordSize = 0x00; // u16
constexpr std::size_t kHeaderSize = 0x02; // u16, the bytes before block 1
constexpr std::size_t kFileType = 0x04; // u8
constexpr std::size_t kMaxTableSize = 0x05; // u8, block size in KB
constexpr std::size_t kNumRecords = 0x06; // u32
constexpr std::size_t kFileBlocks = 0x0C; // u16, blocks in the file
constexpr std::size_t kFirstBlock = 0x0E; // u16, 0 when the table has no block
constexpr std::size_t kLastBlock = 0x10; // u16
constexpr std::size_t kNumFields = 0x21; // u16
constexpr std::size_t kPrimaryKeyFields = 0x23; // u16
constexpr std::size_t kEncryption1 = 0x25; // u32
constexpr std::size_t kSortOrder = 0x29; // u8, the sort order (versions 4.x and later also name it)
constexpr std::size_t kFileVersion = 0x39; // u8
constexpr std::size_t kFixedHeaderEnd = 0x58; // the field table of versions 3.x starts here

// The extension of versions 4.x and later (file version byte 5 and up).
constexpr std::size_t kEncryption2 = 0x5C; // u32
constexpr std::size_t kDosCodePage = 0x6A; // u16
constexpr std::size_t kExtendedHeaderEnd = 0x78; // their field table starts here

// File types that hold records; the others are index files.
constexpr uint8_t kFileTypeKeyed = 0;
constexpr uint8_t kFileTypeUnkeyed = 2;

// Version 4.x and later write this into the first encryption word of every table and keep the
// password's checksum in the second; versions 3.x keep the checksum in the first.
constexpr uint32_t kEncryptionMarker = 0xFF00FF00;

// Versions 4.x and later follow the field names with one u16 per field (its number) and the
// zero-ended name of the table's sort order ("ascii", "intl", "ANSIINTL" ...).
constexpr std::size_t kMaxSortOrderName = 31;

// After the field table: a pointer to the table name and one per field (4 bytes each, values
// of no use on disk), the table name in a fixed slot, then the field names, each ended by a
// zero byte.
constexpr std::size_t kPointerSize = 4;
constexpr std::size_t kTableNameSlot = 79; // versions before 7.x
constexpr std::size_t kTableNameSlot7 = 261; // 7.x

// Each data block starts with the number of the next block, that of the previous one (u16
// each, 0 for none) and the offset of its last record from its first (i16, -recordSize when
// the block is empty).
constexpr std::size_t kBlockHeaderSize = 6;

constexpr int kMinBlockKb = 1;
constexpr int kMaxBlockKb = 32;

// The version byte and the format level it belongs to; 0 for a byte no version writes.
constexpr int FormatLevel(uint8_t fileVersion) noexcept
{
    if (fileVersion == 3 || fileVersion == 4)
        return 3; // 3.0 and 3.5
    if (fileVersion >= 5 && fileVersion <= 9)
        return 4;
    if (fileVersion == 10 || fileVersion == 11)
        return 5;
    if (fileVersion == 12)
        return 7;
    return 0;
}

// The type letter for a type code of the field table; 0 for a code Paradox does not have.
constexpr char TypeLetter(uint8_t code) noexcept
{
    switch (code) {
    case 0x01:
        return 'A';
    case 0x02:
        return 'D';
    case 0x03:
        return 'S';
    case 0x04:
        return 'I';
    case 0x05:
        return '$';
    case 0x06:
        return 'N';
    case 0x09:
        return 'L';
    case 0x0C:
        return 'M';
    case 0x0D:
        return 'B';
    case 0x0E:
        return 'F';
    case 0x0F:
        return 'O';
    case 0x10:
        return 'G';
    case 0x14:
        return 'T';
    case 0x15:
        return '@';
    case 0x16:
        return '+';
    case 0x17:
        return '#';
    case 0x18:
        return 'Y';
    default:
        return 0;
    }
}

// A BCD field (#) always takes this many bytes; its field-table byte is the number of decimals.
constexpr uint16_t kBcdSize = 17;
constexpr uint8_t kMaxBcdDecimals = 32;

// A blob field holds its leading bytes followed by a 10-byte pointer into the .MB file.
constexpr uint16_t kBlobPointerSize = 10;

// Whether a field of this type may take `size` bytes (the field-table byte for #).
constexpr bool PlausibleSize(char type, unsigned size) noexcept
{
    switch (type) {
    case 'A':
    case 'Y':
        return size >= 1 && size <= 255;
    case 'S':
        return size == 2;
    case 'D':
    case 'I':
    case 'T':
    case '+':
        return size == 4;
    case '$':
    case 'N':
    case '@':
        return size == 8;
    case 'L':
        return size == 1;
    case 'M':
    case 'B':
    case 'F':
    case 'O':
    case 'G':
        return size >= kBlobPointerSize && size <= 255;
    case '#':
        return size <= kMaxBcdDecimals;
    default:
        return false;
    }
}

} // namespace paradox::format
