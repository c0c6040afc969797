/*
 * Loads a table engine at run time, reads one table through it and prints a heading, a column line
 * and a line per row. DumpTable registers the loaded module with SetEngineModule before its first
 * bde:: call and unregisters it before unloading. For each record it hands the raw buffer to
 * FieldText, which has the engine extract one field and turns it into text by its logical type.
 * TypeName and Escaped serve the column line and the text fields.
 */
#include "TableDump.h"

#include "CodePageText.h"

#include "familydb/EngineBinding.h"
#include "platform/SharedLibraryFile.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace kinloomdb {

namespace {

    // Native type character, with '?' for zero; a text field also gets its iUnits1, so type 'A'
    // with 30 units reads "A30".
    std::string TypeName(const FLDDesc &field)
    {
        std::string name(1, field.cNativeType != 0 ? field.cNativeType : '?');
        if (field.iFldType == fldZSTRING)
            name += std::to_string(field.iUnits1);
        return name;
    }

    // Tabs and line breaks inside a text would break the dump's lines.
    std::string Escaped(const std::string &text)
    {
        std::string out;
        for (char c : text) {
            switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            // The backslash is doubled so that an escaped tab can be told from a backslash
            // followed by a "t" in the data.
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    // A failed read becomes "<error>" and a blank field an empty string, so the row keeps its
    // number of columns either way.
    std::string FieldText(hDBICur cursor, const FLDDesc &field, const std::vector<uint8_t> &record)
    {
        // One zero byte beyond the field's length ends a text that fills the whole field, since
        // the text case reads the buffer as a C string.
        std::vector<uint8_t> value(static_cast<std::size_t>(field.iLen) + 1, 0);
        DBIBool blank = 0;
        if (bde::ReadField(cursor, field.iFldNum, record.data(), value.data(), &blank, field.iFldType)
            != DBIERR_NONE)
            return "<error>";
        if (blank)
            return {};
        char text[64];
        switch (field.iFldType) {
        case fldZSTRING:
            return Escaped(ToUtf8(reinterpret_cast<const char *>(value.data()), 1252));
        case fldDATE: {
            DBIDATE date = 0;
            std::memcpy(&date, value.data(), sizeof date);
            uint16_t month = 0;
            uint16_t day = 0;
            int16_t year = 0;
            if (bde::DbiDateDecode(date, &month, &day, &year) != DBIERR_NONE)
                return "<bad date " + std::to_string(date) + ">";
            // Year 0 marks a date without a year and takes the form ParseDate accepts: 5 March of
            // year 0 prints as "--03-05".
            if (year == 0)
                std::snprintf(text, sizeof text, "--%02u-%02u", month, day);
            else
                std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
            return text;
        }
        case fldBOOL: {
            int16_t flag = 0;
            std::memcpy(&flag, value.data(), sizeof flag);
            return flag ? "true" : "false";
        }
        case fldINT16: {
            int16_t n = 0;
            std::memcpy(&n, value.data(), sizeof n);
            return std::to_string(n);
        }
        case fldINT32:
        case fldAUTOINC: {
            int32_t n = 0;
            std::memcpy(&n, value.data(), sizeof n);
            return std::to_string(n);
        }
        case fldTIME: {
            int32_t ms = 0;
            std::memcpy(&ms, value.data(), sizeof ms);
            // The value counts milliseconds from midnight: 45296789 gives 12 hours, 754 % 60 = 34
            // minutes, 56 seconds and 789 ms, printed as "12:34:56.789".
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
            return text;
        }
        case fldFLOAT:
        case fldTIMESTAMP: {
            double n = 0;
            std::memcpy(&n, value.data(), sizeof n);
            // Fifteen significant digits keep binary rounding noise out, so 0.1 prints as "0.1". A
            // timestamp goes out as its plain number, not as a date.
            std::snprintf(text, sizeof text, "%.15g", n);
            return text;
        }
        // Other types come out as two hex digits per byte, over iLen bytes only, which leaves out
        // the extra zero byte.
        default: {
            std::string hex;
            for (std::size_t i = 0; i < field.iLen; ++i) {
                std::snprintf(text, sizeof text, "%02x", value[i]);
                hex += text;
            }
            return hex;
        }
        }
    }

} // namespace

bool DumpTable(
    const std::string &enginePath, const std::string &tablePath, std::ostream &out, std::string &error)
{
    // A library cut short would kill the tool inside dlopen rather than fail it.
    if (!IsIntactSharedLibrary(enginePath)) {
        error = "cannot load the engine " + enginePath + ": missing or damaged";
        return false;
    }
    // RTLD_NOW makes an unresolved symbol fail here, with a reason from dlerror, instead of at a
    // later call; RTLD_LOCAL keeps the engine's symbols from serving libraries loaded afterwards.
    void *module = dlopen(enginePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *why = dlerror();
        error = "cannot load the engine " + enginePath + ": " + (why ? why : "unknown error");
        return false;
    }
    // No path returns early from here on; failures set `error` and fall through to the cleanup at
    // the end.
    SetEngineModule(module);

    const std::filesystem::path path(tablePath);
    // A bare file name has no parent path, so the current folder is used.
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    const std::string file = path.filename().string();

    bool ok = false;
    hDBIDb db = nullptr;
    hDBICur cursor = nullptr;
    DBIResult result = bde::DbiInitFn(DBI_INTERFACE_VERSION, nullptr);
    if (result != DBIERR_NONE) {
        error = "the engine did not start";
    } else {
        if ((result = bde::DbiOpenDatabase(
                 "", nullptr, dbiREADONLY, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db))
            != DBIERR_NONE)
            error = "cannot open the database";
        else if ((result = bde::DbiSetDirectory(db, folder.c_str())) != DBIERR_NONE)
            error = "cannot use the folder " + folder;
        else if ((result = bde::DbiOpenTable(db, file.c_str(), nullptr, nullptr, nullptr, 0, dbiREADONLY,
                      dbiOPENSHARED, xltFIELD, 0, nullptr, &cursor))
            != DBIERR_NONE)
            error = "cannot open " + tablePath;
        // A non-empty `error` is what marks a failed open, so the caller must pass the string in
        // empty.
        if (!error.empty()) {
            using ErrorTextFn = const char *(*)(DBIResult);
            // DbiErrorText is looked up by name, so an engine that lacks it still gives the plain
            // message.
            if (auto text = reinterpret_cast<ErrorTextFn>(dlsym(module, "DbiErrorText")))
                error += std::string(" (") + text(result) + ")";
        } else {
            CURProps props {};
            std::vector<FLDDesc> fields;
            if (bde::DbiGetCursorProps(cursor, &props) == DBIERR_NONE) {
                fields.resize(props.iFields);
                // A table without fields skips the descriptor call, as an empty vector has no
                // storage to pass.
                if (fields.empty() || bde::DbiGetFieldDescs(cursor, fields.data()) == DBIERR_NONE) {
                    ok = true;
                    out << "# " << file << ": " << props.iFields << " fields, " << props.iRecords
                        << " rows, code page " << props.iCodePage << "\n";
                    for (std::size_t i = 0; i < fields.size(); ++i)
                        out << (i ? "\t" : "") << fields[i].szName << ':' << TypeName(fields[i]);
                    out << "\n";
                    std::vector<uint8_t> record(props.iRecBufSize, 0);
                    while (bde::DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
                        for (std::size_t i = 0; i < fields.size(); ++i)
                            out << (i ? "\t" : "") << FieldText(cursor, fields[i], record);
                        out << "\n";
                    }
                }
            }
            if (!ok)
                error = "cannot read the fields of " + tablePath;
        }
        if (db != nullptr)
            bde::DbiCloseDatabase(&db);
        // Pairs with the successful DbiInitFn; a failed start skips it.
        bde::DbiExit();
    }
    // Unregister first: after dlclose the handle no longer refers to a loaded library.
    SetEngineModule(nullptr);
    dlclose(module);
    return ok;
}

} // namespace kinloomdb
