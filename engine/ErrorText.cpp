/*
 * Maps result codes to fixed English texts through one switch, keeping no state. The texts are
 * string literals, so a returned pointer stays valid for the whole run and the caller must not
 * free it.
 */
#include "ErrorText.h"

namespace engine {

const char *ErrorText(DBIResult result)
{
    // Each case returns directly, so nothing falls through. Two codes with the same value would
    // not compile here, since case labels in a switch must differ.
    switch (result) {
    case DBIERR_NONE:
        return "Success";
    case DBIERR_EOF:
        return "At the end of the table";
    case DBIERR_BOF:
        return "At the beginning of the table";
    case DBIERR_RECNOTFOUND:
        return "No record has that key";
    case DBIERR_INVALIDHNDL:
        return "Invalid handle";
    case DBIERR_INVALIDPARAM:
        return "Invalid parameter";
    case DBIERR_NOTINITIALIZED:
        return "The engine has not been started";
    case DBIERR_NOSUCHINDEX:
        return "No such index";
    case DBIERR_NOCURRINDEX:
        return "The cursor has no current index";
    case DBIERR_INVALIDFIELD:
        return "Invalid field number";
    case DBIERR_READERR:
        return "The table file changed or was cut short while it was being read";
    case DBIERR_INVALIDVERSION:
        return "Interface version not supported";
    case DBIERR_DIRNOTFOUND:
        return "Directory not found or not readable";
    case DBIERR_NOSUCHTABLE:
        return "Table does not exist";
    case DBIERR_INDEXEXISTS:
        return "Index already exists";
    case DBIERR_OPENFAILED:
        return "The file cannot be opened or read";
    case DBIERR_CORRUPTTABLE:
        return "The table file is damaged";
    case DBIERR_UNSUPPORTED:
        // The two adjacent literals join into one string; the space that ends the first keeps the
        // words apart.
        return "Not supported by this engine (expression, subset or direct-key indexes, filter callbacks, "
               "filter trees other than field against constant, drivers other than Paradox)";
    case DBIERR_ENCRYPTED:
        return "The table is encrypted";
    case DBIERR_INVALIDFILTER:
        return "Malformed filter expression";
    case DBIERR_NOMEMORY:
        return "Out of memory, or the table is over the engine's size limits";
    case DBIERR_CATALOGWRITE:
        return "The index catalog could not be written";
    case DBIERR_UNKNOWNDB:
        return "Unknown database: only the standard database exists";
    // Catches a code without a case of its own, so a newly added code still gets a text, though
    // only this general one.
    default:
        return "Unknown result code";
    }
}

} // namespace engine
