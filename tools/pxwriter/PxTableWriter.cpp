/*
 * Writes a Paradox table through pxlib, one record at a time. Create checks the field list, lets
 * pxlib write its first header through a stdio stream, then swaps the document's stream functions
 * for ones that go through a PagedFile. Append builds each row in one reused record buffer with
 * putValue and hands it to pxlib. Finish closes the document, flushes the pages and only then uses
 * the stdio stream again, to patch the sort order and close the file. Failures return false and
 * leave their text in m_error.
 */
#include "tools/pxwriter/PxTableWriter.h"

#include "tools/pxwriter/PagedFile.h"
#include "tools/pxwriter/PxLib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pxwriter {

namespace {

    // pxlib's type codes for the Paradox type letters; 0 for a letter Paradox does not have.
    char pxType(char letter)
    {
        // The match is case-sensitive: 'a' gives 0, which Create turns into an "unknown field
        // type" error.
        switch (letter) {
        case 'A':
            return pxfAlpha;
        case 'D':
            return pxfDate;
        case 'S':
            return pxfShort;
        case 'I':
            return pxfLong;
        case '$':
            return pxfCurrency;
        case 'N':
            return pxfNumber;
        case 'L':
            return pxfLogical;
        case 'M':
            return pxfMemoBLOb;
        case 'B':
            return pxfBLOb;
        case 'F':
            return pxfFmtMemoBLOb;
        case 'O':
            return pxfOLE;
        case 'G':
            return pxfGraphic;
        case 'T':
            return pxfTime;
        case '@':
            return pxfTimestamp;
        case '+':
            return pxfAutoInc;
        case '#':
            return pxfBCD;
        case 'Y':
            return pxfBytes;
        default:
            return 0;
        }
    }

    // The one size a fixed-size type takes; 0 for the types whose size is chosen.
    int fixedSize(char letter)
    {
        // '#' also ends in the default: its record size is constant, but FieldSpec::size means
        // something else for it, so recordBytes supplies the 17 and Create checks the size
        // separately.
        switch (letter) {
        case 'S':
            return 2;
        case 'D':
        case 'I':
        case 'T':
        case '+':
            return 4;
        case '$':
        case 'N':
        case '@':
            return 8;
        case 'L':
            return 1;
        default:
            return 0;
        }
    }

    // Used by Create's size check, which asks at least 10 bytes in the record for these types.
    bool isBlob(char letter)
    {
        return letter == 'M' || letter == 'B' || letter == 'F' || letter == 'O' || letter == 'G';
    }

    // Bytes the field takes in the record.
    int recordBytes(const FieldSpec &field) { return field.type == '#' ? 17 : field.size; }

} // namespace

// pxlib hands each of these the user data given to PX_new3: the writer.
struct PxTableWriter::Callbacks {
    static PxTableWriter &Writer(pxdoc_t *doc)
    {
        return *static_cast<PxTableWriter *>(doc->errorhandler_user_data);
    }

    // pxlib reports errors through this handler; the writer keeps the last one.
    static void Error(pxdoc_t *, int, const char *msg, void *data)
    {
        if (data != nullptr && msg != nullptr)
            static_cast<PxTableWriter *>(data)->m_error = msg;
    }
    static size_t Read(pxdoc_t *doc, pxstream_t *, size_t length, void *buffer)
    {
        return Writer(doc).m_paged->Read(buffer, length);
    }
    static int Seek(pxdoc_t *doc, pxstream_t *, long offset, int whence)
    {
        return Writer(doc).m_paged->Seek(offset, whence);
    }
    static long Tell(pxdoc_t *doc, pxstream_t *) { return static_cast<long>(Writer(doc).m_paged->Tell()); }
    static size_t Write(pxdoc_t *doc, pxstream_t *, size_t length, void *buffer)
    {
        return Writer(doc).m_paged->Write(buffer, length);
    }
};

PxTableWriter::PxTableWriter() = default;
PxTableWriter::~PxTableWriter() { Finish(); }

// The constant false lets callers record the text and leave in one return statement. An earlier
// message is replaced.
bool PxTableWriter::fail(std::string text)
{
    m_error = std::move(text);
    return false;
}

bool PxTableWriter::Create(
    const std::string &path, const std::vector<FieldSpec> &fields, const TableOptions &options)
{
    if (m_doc != nullptr)
        return fail("a table is already open");
    // The checks on fields and options all come before fopen, because mode "w+b" empties a file
    // that already exists at the path.
    if (fields.empty() || fields.size() > 255)
        return fail("a table has 1 to 255 fields");
    if (options.keyFields > fields.size())
        return fail("more key fields than fields");
    if (options.blockSizeKb < 0 || options.blockSizeKb > 32)
        return fail("block size outside 1..32 KB");
    if (options.formatLevel != 5 && options.formatLevel != 7)
        return fail("pxlib writes format levels 5 and 7 only");

    m_fields = fields;
    m_options = options;
    m_rows = 0;
    m_offsets.clear();
    int offset = 0;
    for (const FieldSpec &field : fields) {
        if (pxType(field.type) == 0)
            return fail(std::string("unknown field type '") + field.type + "'");
        // For '#', size is 17 whatever the field asks for, so the last part of the check below
        // looks at field.size itself, 0 to 32. An 'I' field must give exactly 4, and an 'A' field
        // may give 1 to 255.
        const int size = recordBytes(field);
        const int fixed = fixedSize(field.type);
        if (size < 1 || size > 255 || (fixed != 0 && size != fixed) || (isBlob(field.type) && size < 10)
            || (field.type == '#' && (field.size < 0 || field.size > 32)))
            return fail("field '" + field.name + "' has an impossible size");
        if (field.name.empty() || field.name.find('\0') != std::string::npos)
            return fail("a field name is empty or holds a zero byte");
        // Fields lie in the record without gaps: an 'A' of 10, an 'S' and a '#' start at 0, 10 and
        // 12, and the record is 29 bytes long.
        m_offsets.push_back(offset);
        offset += size;
    }
    m_record.assign(static_cast<std::size_t>(offset), 0);

    m_file = std::fopen(path.c_str(), "w+b");
    if (m_file == nullptr)
        return fail("cannot create " + path);
    // The document keeps `this` as its user data, and Callbacks casts it back on every call, so
    // the writer must stay at the same address while the document lives.
    m_doc = PX_new3(Callbacks::Error, nullptr, nullptr, nullptr, this);
    if (m_doc == nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
        return fail("pxlib: out of memory");
    }

    // pxlib takes ownership of the field table and frees it with its own allocator.
    auto *pxFields
        = static_cast<pxfield_t *>(m_doc->malloc(m_doc, sizeof(pxfield_t) * fields.size(), "fields"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        pxFields[i].px_fname = PX_strdup(m_doc, fields[i].name.c_str());
        pxFields[i].px_ftype = pxType(fields[i].type);
        pxFields[i].px_flen = recordBytes(fields[i]);
        // The size asked for a '#' field travels here, since px_flen already holds the constant
        // 17.
        pxFields[i].px_fdc = fields[i].type == '#' ? fields[i].size : 0;
    }
    const int fileType = options.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    if (PX_create_fp(m_doc, pxFields, static_cast<int>(fields.size()), m_file, fileType) < 0) {
        // Copied first, because Finish calls into pxlib again and a new report would replace
        // m_error.
        const std::string why = m_error;
        Finish();
        return fail("pxlib cannot create the table: " + why);
    }
    // From now on Finish must give a table without rows its header; before this point it skips
    // that step.
    m_created = true;
    // From here on pxlib reaches the file through the page cache; the stream has written the
    // header so far, and is flushed so that the cache starts from the file as it is.
    const long position = std::ftell(m_file);
    if (position < 0 || std::fflush(m_file) != 0) {
        Finish();
        return fail("cannot write the table's header");
    }
    // PagedFile takes the file's size from fstat in its constructor, so the flush above has to
    // come first or the header's bytes could be missing from it. It must also exist before the
    // callbacks below are installed, as they use it unchecked.
    m_paged = std::make_unique<PagedFile>(fileno(m_file), position);
    pxstream_t *stream = m_doc->px_stream;
    stream->read = Callbacks::Read;
    stream->seek = Callbacks::Seek;
    stream->tell = Callbacks::Tell;
    stream->write = Callbacks::Write;
    PX_set_parameter(m_doc, "warning", "false");
    // Without a table name, the file name serves: "out/items.db" gives "items.db". A path with no
    // slash is used whole, because npos + 1 wraps to 0.
    const std::string name
        = options.tableName.empty() ? path.substr(path.find_last_of('/') + 1) : options.tableName;
    PX_set_parameter(m_doc, "tablename", name.c_str());
    if (options.keyFields > 0)
        PX_set_value(m_doc, "numprimkeys", options.keyFields);
    // pxlib has no parameters for these; its header struct is public and written at close.
    pxhead_t *head = m_doc->px_head;
    head->px_doscodepage = options.codePage;
    // A block size of 0 keeps the value pxlib chose.
    if (options.blockSizeKb > 0)
        head->px_maxtablesize = options.blockSizeKb;
    // Level 7 is stored as 70, level 5 as 50.
    head->px_fileversion = options.formatLevel * 10;
    return true;
}

bool PxTableWriter::putValue(const FieldSpec &field, const Value &value, char *data)
{
    // The caller must have zeroed the field's bytes: a blank returns without touching them. The
    // other branches check the value's type first, so a mismatch fails before anything is stored.
    const int size = recordBytes(field);
    if (std::holds_alternative<Blank>(value))
        return true; // all zero bytes
    switch (field.type) {
    case 'A':
    case 'Y':
    case 'M':
    case 'B':
    case 'F':
    case 'O':
    case 'G': {
        const auto *bytes = std::get_if<Bytes>(&value);
        if (bytes == nullptr)
            return fail("field '" + field.name + "' takes bytes");
        if (bytes->bytes.size() > static_cast<std::size_t>(size))
            return fail("value too long for field '" + field.name + "'");
        // Through a zero-padded copy, so that pxlib never reads past the value; with no input
        // encoding set, pxlib stores the bytes as they are.
        std::string padded = bytes->bytes;
        // The extra byte keeps a zero after a value that fills the field. For a size of 10, "abc"
        // becomes 11 bytes, 8 of them zero, and pxlib is told to take 10.
        padded.resize(static_cast<std::size_t>(size) + 1, '\0');
        PX_put_data_bytes(m_doc, data, size, padded.data());
        return true;
    }
    case '#': {
        const auto *bytes = std::get_if<Bytes>(&value);
        if (bytes == nullptr)
            return fail("field '" + field.name + "' takes a decimal text");
        std::string text = bytes->bytes;
        // Takes field.size, not the 17 bytes of the record that `size` holds. The text is a local
        // copy because pxlib wants a pointer to writable characters.
        PX_put_data_bcd(m_doc, data, field.size, text.data());
        return true;
    }
    case 'S':
    case 'I':
    case '+':
    case 'D':
    case 'T': {
        const auto *number = std::get_if<int64_t>(&value);
        if (number == nullptr)
            return fail("field '" + field.name + "' takes an integer");
        if (field.type == 'S') {
            // Tested before the cast, which would otherwise change the value silently: 40000 is
            // refused for 'S' but fits an 'I'.
            if (*number < INT16_MIN || *number > INT16_MAX)
                return fail("value out of range for field '" + field.name + "'");
            PX_put_data_short(m_doc, data, size, static_cast<short>(*number));
        } else {
            if (*number < INT32_MIN || *number > INT32_MAX)
                return fail("value out of range for field '" + field.name + "'");
            PX_put_data_long(m_doc, data, size, static_cast<int>(*number));
        }
        return true;
    }
    case 'N':
    case '$':
    case '@': {
        // Integers are accepted as well as doubles; beyond 2^53 in magnitude the conversion may
        // round them. A bool is refused.
        double number = 0;
        if (const auto *d = std::get_if<double>(&value))
            number = *d;
        else if (const auto *i = std::get_if<int64_t>(&value))
            number = static_cast<double>(*i);
        else
            return fail("field '" + field.name + "' takes a number");
        PX_put_data_double(m_doc, data, size, number);
        return true;
    }
    case 'L': {
        const auto *flag = std::get_if<bool>(&value);
        if (flag == nullptr)
            return fail("field '" + field.name + "' takes a bool");
        // Paradox stores false as 0x80 and true as 0x81; pxlib adds the 0x80 itself.
        PX_put_data_byte(m_doc, data, size, *flag ? 1 : 0);
        return true;
    }
    default:
        return fail("unknown field type");
    }
}

bool PxTableWriter::Append(const Row &row)
{
    if (m_doc == nullptr)
        return fail("no table is open");
    if (row.size() != m_fields.size())
        return fail("a row has " + std::to_string(row.size()) + " values for "
            + std::to_string(m_fields.size()) + " fields");
    // The buffer still holds the previous row, and blanks and short values rely on zeros being
    // there already.
    std::fill(m_record.begin(), m_record.end(), 0);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (!putValue(m_fields[i], row[i], m_record.data() + m_offsets[i]))
            return false;
    }
    // Reached only when every field was accepted, so a row refused by putValue leaves the table
    // and m_rows as they were.
    if (PX_put_record(m_doc, m_record.data()) < 0)
        return fail("pxlib cannot write a record: " + m_error);
    ++m_rows;
    return true;
}

// Can be called more than once: each resource is cleared after its release, so a second call finds
// nothing to do and returns true. The destructor depends on this, and it drops the result, so a
// caller who wants to know about failures has to call Finish itself. A failure does not stop the
// remaining releases.
bool PxTableWriter::Finish()
{
    bool ok = true;
    if (m_doc != nullptr && m_created && m_rows == 0) {
        // pxlib writes the header of a table without rows as it was at creation, without the
        // code page and block size set afterwards. Writing and deleting one blank record makes
        // it write ours; the table keeps one empty block, as Paradox leaves a table whose rows
        // were all deleted.
        std::fill(m_record.begin(), m_record.end(), 0);
        if (PX_put_record(m_doc, m_record.data()) < 0 || PX_delete_record(m_doc, 0) < 0)
            ok = fail("pxlib cannot write the header of an empty table");
    }
    m_created = false;
    if (m_doc != nullptr) {
        // Comes before the page cache is flushed and released, because pxlib writes the header at
        // close through callbacks that use m_paged.
        PX_close(m_doc);
        PX_delete(m_doc);
        m_doc = nullptr;
    }
    if (m_paged != nullptr) {
        if (!m_paged->Flush())
            ok = fail("cannot write the table file");
        m_paged.reset();
    }
    if (m_file != nullptr) {
        // Needs the flush above, since it reads the header from the file and not from the cache.
        // After an earlier failure it is skipped, which also keeps that failure's message.
        if (ok && !m_options.sortOrder.empty())
            ok = writeSortOrder();
        if (std::fclose(m_file) != 0)
            ok = fail("cannot close the table file");
        m_file = nullptr;
    }
    return ok;
}

// pxlib always names the sort order "ANSIINTL": the name is replaced in the written header.
bool PxTableWriter::writeSortOrder()
{
    static const std::string pxlibName = "ANSIINTL";
    // A first read of 0x78 bytes is enough to learn the header's full length, which then sets the
    // size of the second read.
    std::vector<char> header(0x78);
    if (m_options.sortOrder.size() > 31 || std::fseek(m_file, 0, SEEK_SET) != 0
        || std::fread(header.data(), 1, header.size(), m_file) != header.size())
        return fail("cannot read the header back to set its sort order");
    // The length is stored low byte first: bytes 0x00 0x08 give 2048. The casts to uint8_t matter
    // where char is signed, as a byte of 0x80 or more would otherwise turn negative and spoil the
    // sum.
    const std::size_t headerSize = static_cast<uint8_t>(header[2]) | static_cast<uint8_t>(header[3]) << 8;
    header.resize(headerSize);
    if (std::fseek(m_file, 0, SEEK_SET) != 0
        || std::fread(header.data(), 1, headerSize, m_file) != headerSize)
        return fail("cannot read the header back to set its sort order");
    const std::string text(header.begin(), header.end());
    // The search runs from the end, so an earlier table or field name with the same letters is
    // passed over. The zero byte is part of the match, and the text is built from iterators so
    // that it keeps the header's own zeros.
    const std::size_t at = text.rfind(pxlibName + '\0');
    // The new name and its closing zero must end inside the header, or the write would run into
    // the first data block.
    if (at == std::string::npos || at + m_options.sortOrder.size() + 1 > headerSize)
        return fail("the header has no sort order name to replace");
    std::string name = m_options.sortOrder;
    // At least 9 bytes are written, so that no letters of the old name remain: "ascii" is followed
    // by 4 zeros. A name of 12 letters becomes 13 bytes.
    name.resize(std::max(name.size() + 1, pxlibName.size() + 1), '\0');
    const char byte = static_cast<char>(m_options.sortOrderByte);
    // The sort order's byte has a fixed place at 0x29, while the name's place was searched for.
    // The fseek is also required by C between reading and writing on one stream. These writes are
    // buffered, so an error may first show at fclose, which Finish checks.
    if (std::fseek(m_file, 0x29, SEEK_SET) != 0 || std::fwrite(&byte, 1, 1, m_file) != 1
        || std::fseek(m_file, static_cast<long>(at), SEEK_SET) != 0
        || std::fwrite(name.data(), 1, name.size(), m_file) != name.size())
        return fail("cannot write the sort order");
    return true;
}

bool PxTableWriter::WriteTable(const std::string &path, const std::vector<FieldSpec> &fields,
    const std::vector<Row> &rows, const TableOptions &options, std::string *error)
{
    PxTableWriter writer;
    bool ok = writer.Create(path, fields, options);
    // Stops at the first row that fails; the rows before it have already been handed to pxlib.
    for (std::size_t i = 0; ok && i < rows.size(); ++i)
        ok = writer.Append(rows[i]);
    // Finish stands on the left of && so that it runs even after a failure; in the other order it
    // would be skipped and its result lost.
    ok = writer.Finish() && ok;
    // The caller's string is left untouched on success. The text is copied out here because the
    // writer ends with this function.
    if (!ok && error != nullptr)
        *error = writer.Error();
    return ok;
}

} // namespace pxwriter
