#pragma once

#include "engine/include/idapi32.h"

#include <cstdint>

// The program's only door to the database engine. The engine library is loaded at start-up and
// never linked: each entry below finds its engine function by name in the loaded module (once
// per module set) and forwards the arguments unchanged. A function the module lacks (or no module at all)
// makes the entry return kMissingEntry without calling anything; 1 is never a real engine code,
// so callers simply see a failed call.
//
// Names and paths are passed as they are: this platform needs no OEM conversion.

// The process-wide handle of the loaded engine library (from dlopen; null when none is loaded).
// Start-up owns the handle; the binding only reads it. Setting a module, even the same one again,
// makes every entry look its function up anew.
void SetEngineModule(void *module);

namespace bde {

inline constexpr DBIResult kMissingEntry = 1;

DBIResult DbiInitFn(uint16_t iVer, const void *pEnv);
DBIResult DbiExit();
DBIResult DbiOpenDatabase(const char *pszDbName, const char *pszDbType, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, const char *pszPassword, uint16_t iOptFlds, const void *pOptFldDesc,
    const void *pOptParams, hDBIDb *phDb);
DBIResult DbiCloseDatabase(hDBIDb *phDb);
DBIResult DbiSetDirectory(hDBIDb hDb, const char *pszDir);
DBIResult DbiSetPrivateDir(const char *pszDir);
DBIResult DbiOpenTable(hDBIDb hDb, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, XLTMode exltMode, DBIBool bUniDirectional, const void *pOptParams,
    hDBICur *phCursor);
DBIResult DbiCloneCursor(hDBICur hSrcCur, DBIBool bReadOnly, DBIBool bUniDirectional, hDBICur *phNewCur);
DBIResult DbiCloseCursor(hDBICur *phCursor);
DBIResult DbiGetCursorProps(hDBICur hCursor, CURProps *pCurProps);
DBIResult DbiGetFieldDescs(hDBICur hCursor, FLDDesc *pFldDescs);
DBIResult DbiGetIndexForField(hDBICur hCursor, uint16_t iFld, DBIBool bProdTagOnly, IDXDesc *pIdxDesc);
DBIResult DbiAddIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *pszDriverType,
    IDXDesc *pIdxDesc, const char *pszKeyviolName);
DBIResult DbiRegenIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId);
DBIResult DbiSwitchToIndex(
    hDBICur *phCursor, const char *pszIndexName, const char *pszTagName, uint16_t iIndexId, DBIBool bCurrRec);
DBIResult DbiSetToBegin(hDBICur hCursor);
DBIResult DbiGetNextRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps);
// The positioned read and the table's version; an engine without them gives kMissingEntry, and
// its caller reads the table from the start.
DBIResult DbiSetToSeqNo(hDBICur hCursor, uint32_t iSeqNo);
DBIResult DbiGetRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps);
DBIResult DbiGetTableVersion(hDBICur hCursor, TBLVersion *pVersion);
// The records at many sequence numbers in one call, read in file order; an engine without it
// gives kMissingEntry, and its caller reads them one by one.
DBIResult DbiGetRecordsAtSeqNos(hDBICur hCursor, uint32_t iRecs, const uint32_t *piSeqNos, void *pRecBuffs);
DBIResult DbiInitRecord(hDBICur hCursor, void *pRecBuff);
DBIResult DbiPutField(hDBICur hCursor, uint16_t iField, void *pRecBuff, const void *pSrc);
DBIResult DbiSetToKey(hDBICur hCursor, DBISearchCond eSearchCond, DBIBool bDirectKey, uint16_t iFields,
    uint16_t iLen, const void *pBuff);
DBIResult DbiGetField(hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank);
// Every field of a row in one call, text already in ANSI; an engine without it gives
// kMissingEntry, and its caller reads field by field.
DBIResult DbiGetFields(hDBICur hCursor, const void *pRecBuff, uint16_t iFields, FLDValue *pValues);
// The rows of many keys of the current index in one call, read in file order; an engine without
// it gives kMissingEntry, and its caller looks the keys up one by one.
DBIResult DbiGetRecordsForKeys(hDBICur hCursor, uint32_t iKeys, const int32_t *piKeys, uint16_t iFields,
    uint32_t iMaxRecs, void *pRecBuffs, uint32_t *piKeyOf, uint32_t *piKeysDone, uint32_t *piRecs);
DBIResult DbiGetLdObj(hDBICur hCursor, pDBILdObj *ppLdObj);
// Converts the zero-terminated text at pNativeStr (its length counted up to the terminator) into
// pAnsiStr, which may be the same buffer. Returns 1 without a call when either text is null.
DBIResult DbiNativeToAnsi(
    pDBILdObj pLdObj, char *pAnsiStr, const char *pNativeStr, DBIBool *pbDataLoss = nullptr);
DBIResult DbiDateDecode(DBIDATE dateD, uint16_t *piMon, uint16_t *piDay, int16_t *piYear);
DBIResult DbiDateEncode(uint16_t iMon, uint16_t iDay, int16_t iYear, DBIDATE *pdateD);
DBIResult DbiAddFilter(hDBICur hCursor, uint32_t iClientData, uint16_t iPriority, DBIBool bCanAbort,
    const CANExpr *pcanExpr, void *pfFilter, hDBIFilter *phFilter);
DBIResult DbiActivateFilter(hDBICur hCursor, hDBIFilter hFilter);
DBIResult DbiDeactivateFilter(hDBICur hCursor, hDBIFilter hFilter);
DBIResult DbiDropFilter(hDBICur hCursor, hDBIFilter hFilter);

// Reads field iField of a record buffer into pDest: DbiGetField, then DbiGetLdObj on the same
// cursor, then for a text field (fldZSTRING) DbiNativeToAnsi in place. pDest must hold the
// field's FLDDesc.iLen bytes. Returns the first failing call's result, else 0. Other field types
// stop after DbiGetLdObj and keep the bytes as the engine delivered them.
DBIResult ReadField(
    hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank, uint16_t iFldType);

} // namespace bde
