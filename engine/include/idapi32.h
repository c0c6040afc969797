/*
 * idapi32.h - public interface of libidapi32.so, the read-only Paradox database engine.
 *
 * The program loads the library at run time and reaches each function by name, so every
 * function here has C linkage and a stable signature. Every function returns a DBIResult:
 * DBIERR_NONE (0) on success, one of the codes below otherwise; DbiErrorText() turns a code
 * into a text.
 *
 * The engine never writes to a table's own files (.db .px .mb .Xnn .Ynn ...): every table is
 * opened read-only. Indexes it is asked to create are kept as orderings in a catalog file of
 * its own beside the table (see DBI_CATALOG_SUFFIX). Beside it, a file of saved orderings
 * (DBI_ORDERS_SUFFIX) keeps where one version of the table's records lie and the orderings
 * computed from them, so that later sessions neither read the whole table nor sort it again;
 * it is used only while the table file has the identity it was computed from (device, inode,
 * size, modification and change time), and is a cache that may be deleted at any time. These
 * two are the only files it writes.
 *
 * Handles are opaque values checked against the engine's own handle tables: a null, stale or
 * made-up handle gives DBIERR_INVALIDHNDL, never a crash. The engine keeps no locks: call it
 * from one thread at a time.
 *
 * All structures are packed (1-byte alignment) and use fixed-width integers, so that their
 * layout does not depend on the compiler.
 *
 * ---- Index catalog ------------------------------------------------------------------------
 *
 * The catalog of table "<dir>/<file>" is "<dir>/<file>.zzindex" (e.g. "_event.db.zzindex"), a
 * name no Paradox program takes for one of its own files. It is a text file of lines ending in
 * a line feed:
 *
 *   ZZINDEX 1
 *   index id=<n> primary=<0|1> unique=<0|1> descending=<0|1> maintained=<0|1>
 *         caseinsensitive=<0|1> fields=<f>[,<f>...] name=<name to the end of the line>
 *
 * (one "index" line per index, written on one line). It holds index definitions only; the
 * orderings are computed from the table when they are first used, so an index can never give
 * rows of an older version of its table. The catalog is replaced atomically (a temporary file
 * in the same folder, then a rename). A catalog that is unreadable or damaged in any way is
 * ignored as a whole and rewritten at the next DbiAddIndex or DbiRegenIndex. When the catalog
 * cannot be written (a read-only folder), the index still exists until DbiExit and the call
 * succeeds: the program can read the table in that order all the same.
 *
 * Paradox's own index files (.PX, .Xnn, .Ynn, .XGn, .YGn) are neither read nor written: a
 * table's primary key comes from its header, and secondary indexes other programs made are not
 * offered (an index the engine is asked for is made from the table itself).
 *
 * ---- Orderings ----------------------------------------------------------------------------
 *
 * Key order: text follows the sort order the table's header names. Under the international
 * orders ("intl", "intl850", "ANSIINTL", "ANSII850") accented letters weigh as their base letter;
 * under "nordan"/"nordan40" and "swedfin" the same, except that the Nordic letters follow Z
 * (Æ Ø Å, and Å Ä Ö, with Ä Ö and Æ Ø beside them). Texts equal in those weights, and all text
 * under "ascii" or an order not named here, compare as the bytes of their Windows-1252 form
 * (after the case fold of Windows-1252 letters for a case-insensitive index). A header without a
 * name (versions 3.x) gives the order by its byte: 0xB7 international, 0x82 and 0xE6
 * Norwegian/Danish, 0xF0 Swedish/Finnish, any other ascii. Every other type compares in value
 * order; a blank field first. Records with equal keys keep primary order (physical order for an
 * unkeyed table). A keyed table's primary index visits the records in the table's own order.
 */
#ifndef IDAPI32_H
#define IDAPI32_H

#include <stdint.h>

#if defined(_WIN32)
#define DBIAPI __declspec(dllexport)
#else
#define DBIAPI __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ------------------------------------------------------------------------ */

typedef uint16_t DBIResult;
typedef uint16_t DBIBool; /* 0 false, non-zero true */
typedef int32_t DBIDATE; /* days since 1 January of year 1 (value 1), proleptic Gregorian;
                            the 366 values -365..0 are year 0 (a date stored without a year) */

typedef struct DbiDatabase *hDBIDb; /* opaque database handle */
typedef struct DbiCursor *hDBICur; /* opaque cursor handle */
typedef struct DbiFilter *hDBIFilter; /* opaque filter handle */
typedef struct DbiLdObj *pDBILdObj; /* opaque language driver (code page) object */

#define DBI_INTERFACE_VERSION 300
#define DBIMAXNAMELEN 31 /* field and index names: up to 31 characters and a zero */
#define DBIMAXPATHLEN 259 /* paths: up to 259 characters and a zero */
#define DBIMAXKEYFLDS 16
#define DBI_CATALOG_SUFFIX ".zzindex" /* the engine's index catalog: <table file name> + suffix */
#define DBI_ORDERS_SUFFIX ".zzorder" /* the engine's saved orderings: <table file name> + suffix */

/* ---- Result codes ----------------------------------------------------------------------- */

#define DBIERR_NONE 0
#define DBIERR_EOF 8705 /* no more records (end of table or of the filtered rows) */
#define DBIERR_BOF 8706 /* before the first record */
#define DBIERR_RECNOTFOUND 8710 /* key search found no equal key */
#define DBIERR_INVALIDHNDL 9986 /* a null or unknown handle */
#define DBIERR_INVALIDPARAM 9987 /* a null pointer or out-of-range argument */
#define DBIERR_NOTINITIALIZED 9988 /* DbiInitFn has not been called (or DbiExit has) */
#define DBIERR_NOSUCHINDEX 9997 /* DbiGetIndexForField: the field has no index */
#define DBIERR_INVALIDFIELD 10038 /* field number outside 1..field count */
#define DBIERR_INVALIDVERSION 10039 /* DbiInitFn: interface version not supported */
#define DBIERR_DIRNOTFOUND 11010 /* DbiSetDirectory: not an existing, readable folder */
#define DBIERR_NOSUCHTABLE 10024 /* DbiOpenTable: the table file does not exist */
#define DBIERR_OPENFAILED 11013 /* a file exists but cannot be opened or read */
#define DBIERR_CORRUPTTABLE                                                                                  \
    8449 /* the table file is damaged: a header value is out of range,                                       \
            the field table does not fit, the block chain is broken */
#define DBIERR_READERR                                                                                       \
    8450 /* a table file changed or was cut short while the engine was reading it: the cursor                \
            cannot deliver the version it was opened on (open the table again for the new one) */
#define DBIERR_UNSUPPORTED 10246 /* a feature the engine refuses (see DbiErrorText) */
#define DBIERR_ENCRYPTED 10753 /* the table is encrypted with a scheme the engine refuses */
#define DBIERR_INVALIDFILTER 10052 /* a malformed filter expression block */
#define DBIERR_NOMEMORY                                                                                      \
    8197 /* out of memory, or a table larger than the Paradox format allows (a file over 2 GiB, more than    \
            2,147,057,670 rows) */
#define DBIERR_CATALOGWRITE                                                                                  \
    11014 /* reserved: a catalog that cannot be written is not an error                                      \
             (see "Index catalog" above) */
#define DBIERR_NOCURRINDEX 9998 /* DbiSetToKey on a cursor in physical order (no index) */
#define DBIERR_INDEXEXISTS 10027 /* DbiAddIndex: an index of that name, or a second primary index */
#define DBIERR_UNKNOWNDB 10241 /* DbiOpenDatabase: a database name other than the standard one */

/* ---- Enumerations ----------------------------------------------------------------------- */

typedef enum { dbiREADWRITE = 0, dbiREADONLY = 1 } DBIOpenMode; /* tables are always read-only */
typedef enum { dbiOPENSHARED = 0, dbiOPENEXCL = 1 } DBIShareMode;
typedef enum { xltNONE = 0, xltRECORD = 1, xltFIELD = 2 } XLTMode;
typedef enum { dbiNOLOCK = 0, dbiREADLOCK = 1, dbiWRITELOCK = 2 } DBILockType;
typedef enum { keySEARCHEQ = 0, keySEARCHGT = 1, keySEARCHGEQ = 2 } DBISearchCond;

/* Logical field types (FLDDesc.iFldType) and what DbiGetField delivers for each. */
#define fldUNKNOWN 0
#define fldZSTRING 1 /* A: units + 1 bytes, zero-terminated, in the table's code page */
#define fldDATE 2 /* D: DBIDATE, 4 bytes */
#define fldBLOB 3 /* M B F O G: the field's in-record bytes (the .MB file is never read) */
#define fldBOOL 4 /* L: 16-bit, 0 false, 1 true */
#define fldINT16 5 /* S: int16_t */
#define fldINT32 6 /* I: int32_t */
#define fldFLOAT 7 /* N $: double */
#define fldBCD 8 /* #: the field's 17 raw bytes */
#define fldBYTES 9 /* Y: the field's raw bytes */
#define fldTIME 10 /* T: int32_t milliseconds since midnight */
#define fldTIMESTAMP 11 /* @: double, milliseconds since 1 January of year 1 minus one day */
#define fldAUTOINC 29 /* +: int32_t */

/* Subtypes (FLDDesc.iSubType). */
#define fldstNONE 0
#define fldstMONEY 21 /* $ */
#define fldstMEMO 22 /* M */
#define fldstBINARY 23 /* B */
#define fldstFMTMEMO 24 /* F */
#define fldstOLEOBJ 25 /* O */
#define fldstGRAPHIC 26 /* G */

#pragma pack(push, 1)

/* ---- Records ---------------------------------------------------------------------------- */

/* Cursor properties (DbiGetCursorProps). */
typedef struct {
    char szName[DBIMAXPATHLEN + 1]; /* table file name as opened */
    uint16_t iFields; /* number of fields */
    uint16_t iRecBufSize; /* size of a record buffer (the table's record size) */
    uint16_t iIndexes; /* indexes usable on this table (primary + secondary) */
    uint16_t iKeySize; /* primary key fields (0 for an unkeyed table) */
    uint32_t iRecords; /* rows in the table */
    uint16_t iCodePage; /* the table's code page (437 when the table says 0) */
    uint16_t iSeqNums; /* index number of the current order (0 = primary) */
    uint16_t iTblLevel; /* file format version, e.g. 3, 4, 5, 7 */
} CURProps;

/* Field descriptor (DbiGetFieldDescs: one per field, in table order). */
typedef struct {
    uint16_t iFldNum; /* 1-based */
    char szName[DBIMAXNAMELEN + 1]; /* field name from the table */
    uint16_t iFldType; /* fldZSTRING ... */
    uint16_t iSubType; /* fldstNONE ... */
    int16_t iUnits1; /* text: characters; others: 0 */
    int16_t iUnits2;
    uint16_t iOffset; /* offset of the field in the record buffer */
    uint16_t iLen; /* bytes DbiGetField delivers */
    char cNativeType; /* the Paradox type letter as listed in the table ('A', 'D' ...) */
} FLDDesc;

/* Index descriptor (DbiGetIndexForField, DbiAddIndex). */
typedef struct {
    char szName[DBIMAXPATHLEN + 1]; /* index name; empty for the primary index */
    uint16_t iIndexId; /* 0 = primary; 1.. secondary */
    char szTagName[DBIMAXNAMELEN + 1];
    char szFormat[DBIMAXNAMELEN + 1];
    DBIBool bPrimary;
    DBIBool bUnique;
    DBIBool bDescending;
    DBIBool bMaintained;
    DBIBool bSubset;
    DBIBool bExpIdx;
    uint16_t iCost;
    uint16_t iFldsInKey;
    uint16_t iKeyLen;
    DBIBool bOutofDate;
    uint16_t iKeyExpType;
    uint16_t aiKeyFld[DBIMAXKEYFLDS]; /* 1-based field numbers */
    char szKeyExp[220];
    char szKeyCond[220];
    DBIBool bCaseInsensitive;
    uint16_t iBlockSize;
    uint16_t iRestrNum;
    uint16_t abDescending[DBIMAXKEYFLDS];
    uint16_t iUnused[16];
} IDXDesc;

/* Record properties (DbiGetNextRecord, optional). */
typedef struct {
    uint32_t iSeqNum; /* 1-based position of the record in the current order */
    uint32_t iPhyRecNum; /* 1-based physical record number */
    DBIBool bDeleteFlag;
    DBIBool bBlobDirty;
} RECProps;

/* The version of the table file a cursor reads (DbiGetTableVersion): the identity the file had
   when the engine opened it, for a caller that keeps something computed from one version of a
   table, as the engine keeps its saved orderings. */
typedef struct {
    uint64_t iDevice;
    uint64_t iInode;
    int64_t iSize; /* bytes */
    int64_t iModifiedNs; /* modification time, nanoseconds since 1970 */
    int64_t iChangedNs; /* change time (status change), nanoseconds since 1970 */
    DBIBool bSettled; /* the file had not changed for a while when it was opened: any later change
                         shows in its identity, even on a file system with a coarse clock */
} TBLVersion;

/* ---- Filter expression block (DbiAddFilter) ----------------------------------------------
 *
 * A block is a CANExpr header (10 bytes), then the node area, then the literal area:
 *
 *   offset 0                  CANExpr
 *   offset iNodeStart         nodes; the first node (offset 0 in the node area) is the root
 *   offset iLiteralStart      literals: field names and constant values
 *   iTotalSize                size of the whole block
 *
 * Operand offsets in nodes count from the start of the node area; iNameOffset and iOffset
 * count from the start of the literal area. Every offset and size is checked against the
 * block; a malformed block is refused with DBIERR_INVALIDFILTER.
 *
 * Supported trees: a CANCompare or CANBinary root whose operand 1 is a CANField and whose
 * operand 2 is a CANConst. CANCompare compares text; with bCaseInsensitive the comparison
 * ignores case, and with iPartialLen > 0 only the first iPartialLen characters of the field
 * are compared (the row matches when its field begins with the constant). CANBinary compares
 * fields of the other types. Constants: fldZSTRING (iSize bytes, zero-terminated), fldDATE
 * (DBIDATE), fldBOOL (16-bit), fldINT16 (the first 2 of iSize >= 2 bytes), fldINT32 and
 * fldAUTOINC (4 bytes).
 */
#define CANEXPRVERSION 1

typedef enum {
    nodeNULL = 0,
    nodeUNARY = 1,
    nodeBINARY = 2,
    nodeCOMPARE = 3,
    nodeFIELD = 4,
    nodeCONST = 5
} NODEClass;

typedef enum {
    canNOTDEFINED = 0,
    canISBLANK = 1,
    canNOTBLANK = 2,
    canEQ = 3,
    canNE = 4,
    canGT = 5,
    canLT = 6,
    canGE = 7,
    canLE = 8,
    canFIELD = 20,
    canCONST = 21
} CANOp;

typedef struct {
    uint16_t iVer; /* CANEXPRVERSION */
    uint16_t iTotalSize; /* bytes of the whole block */
    uint16_t iNodes; /* number of nodes */
    uint16_t iNodeStart; /* offset of the node area (10: right after this header) */
    uint16_t iLiteralStart; /* offset of the literal area */
} CANExpr;

typedef struct {
    uint32_t nodeClass; /* NODEClass */
    uint32_t canOp; /* CANOp */
} CANHdr;

typedef struct {
    uint32_t nodeClass; /* nodeBINARY */
    uint32_t canOp; /* canEQ ... canLE */
    uint16_t iOperand1; /* node offset of the field node */
    uint16_t iOperand2; /* node offset of the constant node */
} CANBinary;

typedef struct {
    uint32_t nodeClass; /* nodeCOMPARE */
    uint32_t canOp; /* canEQ ... canLE */
    DBIBool bCaseInsensitive;
    uint16_t iPartialLen; /* 0: whole field */
    uint16_t iOperand1;
    uint16_t iOperand2;
} CANCompare;

typedef struct {
    uint32_t nodeClass; /* nodeFIELD */
    uint32_t canOp; /* canFIELD */
    uint16_t iFieldNum; /* 1-based */
    uint16_t iNameOffset; /* literal offset of the field's zero-terminated name */
} CANField;

typedef struct {
    uint32_t nodeClass; /* nodeCONST */
    uint32_t canOp; /* canCONST */
    uint16_t iType; /* logical field type of the value */
    uint16_t iSize; /* bytes of the value */
    uint16_t iOffset; /* literal offset of the value */
} CANConst;

#pragma pack(pop)

/* ---- Functions -------------------------------------------------------------------------- */

/* Starts the engine. iVer must be DBI_INTERFACE_VERSION (else DBIERR_INVALIDVERSION); pEnv must
   be null (else DBIERR_INVALIDPARAM). A second call while the engine runs succeeds and keeps
   everything open. Every function below that takes a handle answers DBIERR_NOTINITIALIZED
   before DbiInitFn and after DbiExit; the date functions, DbiNativeToAnsi and DbiErrorText
   work at any time. */
DBIAPI DBIResult DbiInitFn(uint16_t iVer, const void *pEnv);

/* Shuts the engine down, closing every database, cursor and filter still open; their handles
   stay invalid when the engine is started again. The tables are read afresh by the next
   session. DBIERR_NOTINITIALIZED when the engine is not running. */
DBIAPI DBIResult DbiExit(void);

/* Opens the standard database (pszDbName empty or null, else DBIERR_UNKNOWNDB; type null, empty
   or "STANDARD", else DBIERR_UNSUPPORTED). Mode, share mode, password and options are accepted
   and ignored. Until DbiSetDirectory, tables are found in the process's current directory. */
DBIAPI DBIResult DbiOpenDatabase(const char *pszDbName, const char *pszDbType, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, const char *pszPassword, uint16_t iOptFlds, const void *pOptFldDesc,
    const void *pOptParams, hDBIDb *phDb);

/* Closes the database and every cursor opened on it; *phDb becomes null. */
DBIAPI DBIResult DbiCloseDatabase(hDBIDb *phDb);

/* Sets the folder in which tables are found. It must be an existing, readable folder, else
   DBIERR_DIRNOTFOUND (an empty text too); the database keeps its previous folder. */
DBIAPI DBIResult DbiSetDirectory(hDBIDb hDb, const char *pszDir);

/* Sets the private folder. Accepted as given; nothing is created or written there. */
DBIAPI DBIResult DbiSetPrivateDir(const char *pszDir);

/* Opens a table by file name in the database folder (an absolute path is taken as it is). The
   table is always opened read-only, whatever mode is asked; share and translation modes are
   accepted and ignored (text always arrives in the table's code page, see DbiNativeToAnsi).
   Driver null, empty or "PARADOX", else DBIERR_UNSUPPORTED. The cursor starts in primary order
   (the table's own key, or a primary index added with DbiAddIndex; physical order for a table
   without either), before the first record; a non-empty pszIndexName or a non-zero iIndexId
   switches it as DbiSwitchToIndex does. DBIERR_NOSUCHTABLE for a missing file,
   DBIERR_OPENFAILED for one that cannot be read, DBIERR_CORRUPTTABLE, DBIERR_ENCRYPTED or
   DBIERR_NOMEMORY for a table the reader refuses. A table is read once per session and shared
   by all its cursors; a file changed on disk is read again by the next DbiOpenTable, while
   cursors already open keep the version they were opened on. */
DBIAPI DBIResult DbiOpenTable(hDBIDb hDb, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, XLTMode exltMode, DBIBool bUniDirectional, const void *pOptParams,
    hDBICur *phCursor);

/* A new cursor on the same table, in the source's order and at the source's position, with
   no filters. From then on it moves, switches order and filters independently of the source,
   and outlives it. The rows are shared, not copied: a clone costs the same for any table. */
DBIAPI DBIResult DbiCloneCursor(
    hDBICur hSrcCur, DBIBool bReadOnly, DBIBool bUniDirectional, hDBICur *phNewCur);

/* Closes a cursor and drops its filters; *phCursor becomes null. Closing a cursor never closes
   its clones. */
DBIAPI DBIResult DbiCloseCursor(hDBICur *phCursor);

DBIAPI DBIResult DbiGetCursorProps(hDBICur hCursor, CURProps *pCurProps);

/* Fills one FLDDesc per field (CURProps.iFields of them), in table order. */
DBIAPI DBIResult DbiGetFieldDescs(hDBICur hCursor, FLDDesc *pFldDescs);

/* The index whose first key field is iFld (a primary index before secondary ones), or
   DBIERR_NOSUCHINDEX. bProdTagOnly is accepted and ignored. */
DBIAPI DBIResult DbiGetIndexForField(hDBICur hCursor, uint16_t iFld, DBIBool bProdTagOnly, IDXDesc *pIdxDesc);

/* Creates an index as described and records it in the catalog beside the table (see "Index
   catalog"). hDb must be valid and the cursor, when given, one of its cursors; without a
   cursor, pszTableName names the table in the database folder. The cursor keeps its order.
   Used from the descriptor: szName, bPrimary, bUnique (recorded, not enforced), bDescending,
   bMaintained (0: recorded as not maintained until DbiRegenIndex), bCaseInsensitive,
   iFldsInKey and aiKeyFld. On success iIndexId (and szName for a secondary index given none,
   which is named after its first field) are filled in.
   A primary index is made of the leading fields in order and has no name; a secondary index
   name is 1..31 characters without control characters, unique regardless of case.
   DBIERR_INDEXEXISTS: the name is taken, or the table already has a primary index.
   DBIERR_INVALIDFIELD: a field number outside the table. DBIERR_INVALIDPARAM: no fields, more
   than DBIMAXKEYFLDS, a field twice, a blob field, a bad name, a primary index on other fields.
   DBIERR_UNSUPPORTED: expression or subset indexes. */
DBIAPI DBIResult DbiAddIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *pszDriverType,
    IDXDesc *pIdxDesc, const char *pszKeyviolName);

/* Brings an index up to date (by name, or by number when the name is empty) and marks it
   maintained; DBIERR_NOSUCHINDEX when there is none. The table's own primary index is always
   current. Table resolution as in DbiAddIndex. */
DBIAPI DBIResult DbiRegenIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName,
    const char *pszDriverType, const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId);

/* Switches the cursor to an index by name (regardless of case), or by number when the name is
   empty (0 = primary; for a table without a primary index, 0 = physical order);
   DBIERR_NOSUCHINDEX when there is none. The cursor is positioned before the first record
   unless bCurrRec keeps the current one (the next read gives the record after it in the new
   order). The handle does not change. */
DBIAPI DBIResult DbiSwitchToIndex(
    hDBICur *phCursor, const char *pszIndexName, const char *pszTagName, uint16_t iIndexId, DBIBool bCurrRec);

DBIAPI DBIResult DbiSetToBegin(hDBICur hCursor);

/* Reads the next record of the current order that passes the active filters into pRecBuff
   (CURProps.iRecBufSize bytes: the table's raw record). DBIERR_EOF after the last one, and
   again on every further call. pRecBuff null moves without copying; pRecProps may be null.
   The lock type is ignored (nothing is ever locked). */
DBIAPI DBIResult DbiGetNextRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps);

/* Puts the cursor on the record with sequence number iSeqNo of its current order (1 for the
   first; the numbers RECProps.iSeqNum gives, which active filters do not change), without
   reading it: DbiGetRecord reads it, DbiGetNextRecord the one after it. DBIERR_INVALIDPARAM for
   0, DBIERR_EOF past the last record (the cursor is then after the last). */
DBIAPI DBIResult DbiSetToSeqNo(hDBICur hCursor, uint32_t iSeqNo);

/* Reads the record the cursor is on (the last one DbiGetNextRecord read, or the one
   DbiSetToSeqNo put it on) into pRecBuff, as DbiGetNextRecord does, without moving.
   DBIERR_BOF before the first record, DBIERR_EOF after the last, DBIERR_RECNOTFOUND when the
   record does not pass the active filters. */
DBIAPI DBIResult DbiGetRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps);

/* The records with the sequence numbers piSeqNos[0] to piSeqNos[iRecs - 1] of the cursor's current
   order (from 1, in any order, repeats allowed), for a caller that reads many scattered records
   at once: each is copied, as DbiGetRecord copies it, into the next of the iRecs buffers at
   pRecBuffs (CURProps.iRecBufSize bytes each), in the order of piSeqNos. The records are read in
   the order they lie in the file, each block at most once, and the file is checked once after
   the reads: DBIERR_READERR when the table changed underneath. DBIERR_INVALIDPARAM for a number
   0, DBIERR_EOF for one past the last record, DBIERR_RECNOTFOUND when a record does not pass the
   active filters; after any error the buffers' contents are unspecified. The cursor's position
   does not change. */
DBIAPI DBIResult DbiGetRecordsAtSeqNos(
    hDBICur hCursor, uint32_t iRecs, const uint32_t *piSeqNos, void *pRecBuffs);

/* The version of the table file the cursor reads (see TBLVersion). */
DBIAPI DBIResult DbiGetTableVersion(hDBICur hCursor, TBLVersion *pVersion);

/* Blanks a record buffer (every field blank). */
DBIAPI DBIResult DbiInitRecord(hDBICur hCursor, void *pRecBuff);

/* Stores a value, in the form DbiGetField delivers it, into field iField of a record buffer
   (text is taken up to its terminator or the field's width, in the table's code page). pSrc
   null blanks the field. Only the caller's buffer is written. pSrc must hold as many bytes as
   the field's FLDDesc.iLen says (8 for a number, 17 for a BCD ...): the engine cannot know how
   long the caller's value is, so a value of another field type is read past. */
DBIAPI DBIResult DbiPutField(hDBICur hCursor, uint16_t iField, void *pRecBuff, const void *pSrc);

/* Positions the cursor so that the next DbiGetNextRecord reads the first record whose key (in the
   current index) equals the key built in pBuff with DbiPutField (bDirectKey false; a direct key is
   DBIERR_UNSUPPORTED). iFields 0 means all key fields, else the first iFields of them; iLen 0 means
   full length, else the first iLen characters of a text last field. Active filters apply: the
   first equal record that passes them is found. DBIERR_RECNOTFOUND when there is none, and the
   position stays as it was. keySEARCHGT / keySEARCHGEQ position before the first record above /
   not below the key. DBIERR_NOCURRINDEX in physical order. A binary search: O(log n). */
DBIAPI DBIResult DbiSetToKey(hDBICur hCursor, DBISearchCond eSearchCond, DBIBool bDirectKey, uint16_t iFields,
    uint16_t iLen, const void *pBuff);

/* The records of many keys at once, for a caller that looks many keys up in one go (the people
   of many events). The current index's first key field must be a short, long or autoincrement
   field (else DBIERR_INVALIDFIELD; DBIERR_NOCURRINDEX in physical order); piKeys holds iKeys
   values of it, in any order, repeats allowed. For each key in turn, every record of the index
   whose first key field equals it and that passes the active filters is delivered in the
   index's order into the next of the iMaxRecs buffers at pRecBuffs (CURProps.iRecBufSize bytes
   each), and piKeyOf receives the 0-based place in piKeys of the key it belongs to. Fields 1 to
   iFields are copied as DbiGetNextRecord copies them; the rest of each buffer is unspecified.
   The call stops before the first key whose records no longer all fit: *piKeysDone says how
   many leading keys were served (call again with the rest), *piRecs how many records were
   delivered; DBIERR_INVALIDPARAM when not even the first key's records fit. The records are
   read in the order they lie in the file, each block at most once, and the file is checked
   once after the reads: DBIERR_READERR when the table changed underneath (nothing is then
   delivered). The cursor's position does not change. */
DBIAPI DBIResult DbiGetRecordsForKeys(hDBICur hCursor, uint32_t iKeys, const int32_t *piKeys,
    uint16_t iFields, uint32_t iMaxRecs, void *pRecBuffs, uint32_t *piKeyOf, uint32_t *piKeysDone,
    uint32_t *piRecs);

/* Copies field iField of a record buffer into pDest (FLDDesc.iLen bytes) and says whether it is
   blank (all its bytes zero in the file). A blank field delivers zeros. Numbers arrive native
   (little-endian); text up to its first zero, the rest of the iLen bytes zero. pDest null only
   sets *pbBlank; pbBlank may be null. */
DBIAPI DBIResult DbiGetField(
    hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank);

/* One field's destination for DbiGetFields: pDest receives FLDDesc.iLen bytes (null skips the
   field), bBlank says whether the field is blank. */
typedef struct {
    void *pDest;
    DBIBool bBlank;
} FLDValue;

/* Every field of a record buffer at once, fields 1 to iFields: each as DbiGetField delivers it,
   except that text arrives already converted to Windows-1252 as DbiNativeToAnsi converts it.
   One call per row where a reader of many fields would make one or three per field; a program
   that cannot rely on this engine reads field by field instead. DBIERR_INVALIDFIELD when
   iFields is above the field count (nothing is written then). */
DBIAPI DBIResult DbiGetFields(hDBICur hCursor, const void *pRecBuff, uint16_t iFields, FLDValue *pValues);

/* The language driver of the cursor's table (its code page). The handle names a code page, not
   the cursor: it stays usable after the cursor is closed and after DbiExit. */
DBIAPI DBIResult DbiGetLdObj(hDBICur hCursor, pDBILdObj *ppLdObj);

/* Converts iLen bytes from the driver's code page to Windows-1252, one byte for one byte (so the
   length never changes); characters Windows-1252 lacks become '?' and set *pbDataLoss (may be
   null). pAnsiStr and pNativeStr may be the same buffer. */
DBIAPI DBIResult DbiNativeToAnsi(
    pDBILdObj pLdObj, char *pAnsiStr, const char *pNativeStr, uint32_t iLen, DBIBool *pbDataLoss);

/* Engine dates <-> month, day, year; exact inverses over years 0 to 9999. */
DBIAPI DBIResult DbiDateDecode(DBIDATE dateD, uint16_t *piMon, uint16_t *piDay, int16_t *piYear);
DBIAPI DBIResult DbiDateEncode(uint16_t iMon, uint16_t iDay, int16_t iYear, DBIDATE *pdateD);

/* Adds a filter (see the filter expression block above), not yet active. pfFilter must be null
   (no callbacks: DBIERR_UNSUPPORTED). Client data, priority and bCanAbort are ignored. Text
   constants are Windows-1252, as DbiNativeToAnsi delivers text; the field's text is converted
   the same way before it is compared. A blank number, date or logical field equals no constant
   (it passes only canNE). The block is copied: the caller may free it. Several active filters
   must all pass. */
DBIAPI DBIResult DbiAddFilter(hDBICur hCursor, uint32_t iClientData, uint16_t iPriority, DBIBool bCanAbort,
    const CANExpr *pcanExpr, void *pfFilter, hDBIFilter *phFilter);
DBIAPI DBIResult DbiActivateFilter(hDBICur hCursor, hDBIFilter hFilter);
/* hFilter null: every filter of the cursor (DbiActivateFilter too). A filter handle of another
   cursor is DBIERR_INVALIDHNDL. */
DBIAPI DBIResult DbiDeactivateFilter(hDBICur hCursor, hDBIFilter hFilter);
DBIAPI DBIResult DbiDropFilter(hDBICur hCursor, hDBIFilter hFilter);

/* A short English text for a result code (never null). Not part of the program's contract. */
DBIAPI const char *DbiErrorText(DBIResult result);

#ifdef __cplusplus
}
#endif

#endif /* IDAPI32_H */
