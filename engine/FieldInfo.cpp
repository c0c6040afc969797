/*
 * Translates between raw Paradox record bytes and the values the engine's callers see.
 * DescribeFields runs first: it looks up each field's type letter in a table, checks size and
 * position, and builds the FieldInfo that the other two functions rely on. DeliverField and
 * StoreField then switch on the same letter and mirror each other, so a change to one type's form
 * has to be made in both. Neither checks lengths again; the buffers must already be large enough.
 */
#include "FieldInfo.h"
#include "ByteReader.h"

#include <cstring>

#include "idapi32.h"

namespace engine {

namespace {

    struct TypeMap {
        char letter;
        uint16_t logicalType;
        uint16_t subType;
        uint16_t fixedSize; // 0: any size above 0
    };

    constexpr TypeMap kTypes[] = {
        { 'A', fldZSTRING, fldstNONE, 0 },
        { 'D', fldDATE, fldstNONE, 4 },
        { 'S', fldINT16, fldstNONE, 2 },
        { 'I', fldINT32, fldstNONE, 4 },
        { '+', fldAUTOINC, fldstNONE, 4 },
        { 'N', fldFLOAT, fldstNONE, 8 },
        { '$', fldFLOAT, fldstMONEY, 8 },
        { '@', fldTIMESTAMP, fldstNONE, 8 },
        { 'T', fldTIME, fldstNONE, 4 },
        { 'L', fldBOOL, fldstNONE, 1 },
        { '#', fldBCD, fldstNONE, 0 },
        { 'Y', fldBYTES, fldstNONE, 0 },
        { 'M', fldBLOB, fldstMEMO, 0 },
        { 'B', fldBLOB, fldstBINARY, 0 },
        { 'F', fldBLOB, fldstFMTMEMO, 0 },
        { 'O', fldBLOB, fldstOLEOBJ, 0 },
        { 'G', fldBLOB, fldstGRAPHIC, 0 },
    };

    const TypeMap *Lookup(char letter)
    {
        for (const TypeMap &t : kTypes) {
            if (t.letter == letter)
                return &t;
        }
        return nullptr;
    }

    // Copies through memcpy because a caller's buffer or a record field need not be aligned for T.
    template <typename T> void Put(uint8_t *dest, T value) { std::memcpy(dest, &value, sizeof value); }

    template <typename T> T Get(const uint8_t *src)
    {
        T value;
        std::memcpy(&value, src, sizeof value);
        return value;
    }

} // namespace

bool FieldInfo::IsBlob() const { return logicalType == fldBLOB; }

bool DescribeFields(const paradox::Table &table, std::vector<FieldInfo> &out)
{
    out.clear();
    for (const paradox::Field &f : table.Fields()) {
        const TypeMap *t = Lookup(f.type);
        // A zero fixedSize leaves the length open: 'A' with size 20 passes, while 'I' with size 2
        // is refused because it must be 4. On failure, out keeps the fields accepted before the
        // bad one.
        if (!t || f.size == 0 || (t->fixedSize && f.size != t->fixedSize))
            return false;
        if (!ByteReader::Inside(f.offset, f.size, table.RecordSize())) // reads past the record
            return false;
        FieldInfo info;
        info.name = f.name;
        info.letter = f.type;
        info.logicalType = t->logicalType;
        info.subType = t->subType;
        info.offset = f.offset;
        info.size = f.size;
        switch (f.type) {
        case 'A':
            // One byte more than the record holds, for the terminating zero: a 20-byte text field
            // delivers 21.
            info.deliveredLen = static_cast<uint16_t>(f.size + 1);
            break;
        case 'L':
            // One byte in the record becomes a 16-bit value, matching the uint16_t that
            // DeliverField writes.
            info.deliveredLen = 2;
            break;
        default:
            info.deliveredLen = f.size;
            break;
        }
        out.push_back(std::move(info));
    }
    return true;
}

void DeliverField(const FieldInfo &field, const uint8_t *bytes, uint8_t *dest)
{
    switch (field.letter) {
    case 'A': {
        // Up to the first zero; the rest of the buffer is zero, whatever the file held there.
        const void *zero = std::memchr(bytes, 0, field.size);
        const std::size_t n
            = zero ? static_cast<std::size_t>(static_cast<const uint8_t *>(zero) - bytes) : field.size;
        std::memcpy(dest, bytes, n);
        // With size 10 and "abc", n is 3 and 8 zeros follow, 11 bytes in all. A full field still
        // gets its one zero.
        std::memset(dest + n, 0, field.size + 1u - n);
        return;
    }
    case 'D':
    case 'I':
    case '+':
    case 'T':
        Put<int32_t>(dest, paradox::DecodeLong(bytes));
        return;
    case 'S':
        Put<int16_t>(dest, paradox::DecodeShort(bytes));
        return;
    case 'N':
    case '$':
    case '@':
        Put<double>(dest, paradox::DecodeNumber(bytes));
        return;
    case 'L':
        Put<uint16_t>(dest, paradox::DecodeLogical(bytes) ? uint16_t { 1 } : uint16_t { 0 });
        return;
    default: // # Y and blobs: the raw bytes
        std::memcpy(dest, bytes, field.size);
        return;
    }
}

void StoreField(const FieldInfo &field, const uint8_t *src, uint8_t *bytes)
{
    switch (field.letter) {
    case 'A': {
        // The search stops at field.size, so longer text is cut to fit.
        const void *zero = std::memchr(src, 0, field.size);
        const std::size_t n
            = zero ? static_cast<std::size_t>(static_cast<const uint8_t *>(zero) - src) : field.size;
        std::memcpy(bytes, src, n);
        // Pads without a terminator: text that fills the field leaves nothing to clear.
        std::memset(bytes + n, 0, field.size - n);
        return;
    }
    case 'D':
    case 'I':
    case '+':
    case 'T':
        paradox::EncodeLong(Get<int32_t>(src), bytes);
        return;
    case 'S':
        paradox::EncodeShort(Get<int16_t>(src), bytes);
        return;
    case 'N':
    case '$':
    case '@':
        paradox::EncodeNumber(Get<double>(src), bytes);
        return;
    case 'L':
        // Any nonzero value counts as true.
        paradox::EncodeLogical(Get<uint16_t>(src) != 0, bytes);
        return;
    default:
        std::memcpy(bytes, src, field.size);
        return;
    }
}

} // namespace engine
