/*
 * Routes calls to the database engine through function pointers looked up at run time.
 * SetEngineModule stores the library handle and raises a generation number; each bde entry expands
 * ZZ_FORWARD, which keeps one ResolvedEntry for that entry and hands it to Forward. Forward looks
 * the name up again only when the generation has moved on, then calls the pointer or reports
 * kMissingEntry. ReadField is built on top of three of these entries, so a function the module
 * lacks shows up there as an ordinary failed call.
 */
#include "EngineBinding.h"

#include <cstring>
#include <dlfcn.h>

namespace {

void *g_engineModule = nullptr;
// Counts the modules set, so that a resolved entry is known to belong to the current one.
uint64_t g_moduleGeneration = 0;

// One engine function as resolved in the current module (null: the module lacks it). Resolved
// at the first call after the module was set: looking a name up at every call cost a quarter of
// a listing's time.
struct ResolvedEntry {
    // Starts equal to g_moduleGeneration, so a call made before any SetEngineModule skips the
    // lookup and finds the null function below.
    uint64_t generation = 0;
    void *function = nullptr;
};

// Forwards a call to the engine function `name` whose type is that of the header's declaration.
// decltype never odr-uses the declaration, so nothing links against the engine.
template <typename Fn, typename... Args>
DBIResult Forward(ResolvedEntry &entry, const char *name, Args... args)
{
    // After the first SetEngineModule the count is 1 and a fresh entry still holds 0, so its first
    // call looks the name up and stores 1; later calls go straight to the pointer.
    if (entry.generation != g_moduleGeneration) {
        // dlsym(nullptr, ...) would search the whole process: no module means no engine.
        entry.function = g_engineModule ? dlsym(g_engineModule, name) : nullptr;
        // Stored even when the lookup gave null, so a function the module lacks is also searched
        // for just once per module.
        entry.generation = g_moduleGeneration;
    }
    if (entry.function == nullptr)
        return bde::kMissingEntry;
    // The pointer is cast to the type of the header's declaration, and nothing at run time checks
    // that the loaded function really has it. The header and the engine library must therefore
    // agree on every signature.
    return reinterpret_cast<Fn>(entry.function)(args...);
}

} // namespace

// Neither opens nor closes a library. Cached pointers are used without asking whether their module
// is still loaded, so after unloading one, set null or another module before the next bde call.
void SetEngineModule(void *module)
{
    g_engineModule = module;
    // Without this step, entries already resolved would go on calling into the previous module.
    ++g_moduleGeneration;
}

namespace bde {

// Each expansion is a lambda of its own, so its static entry belongs to one function and is never
// shared between names. The :: in decltype picks the engine's global declaration; without it, the
// lookup inside bde would find the wrapper of the same name. __VA_OPT__ drops the comma when there
// are no arguments, as in DbiExit.
#define ZZ_FORWARD(name, ...)                                                                                \
    [&] {                                                                                                    \
        static ResolvedEntry entry;                                                                          \
        return Forward<decltype(&::name)>(entry, #name __VA_OPT__(, ) __VA_ARGS__);                          \
    }()

DBIResult DbiInitFn(uint16_t iVer, const void *pEnv) { return ZZ_FORWARD(DbiInitFn, iVer, pEnv); }

DBIResult DbiExit() { return ZZ_FORWARD(DbiExit); }

DBIResult DbiOpenDatabase(const char *pszDbName, const char *pszDbType, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, const char *pszPassword, uint16_t iOptFlds, const void *pOptFldDesc,
    const void *pOptParams, hDBIDb *phDb)
{
    return ZZ_FORWARD(DbiOpenDatabase, pszDbName, pszDbType, eOpenMode, eShareMode, pszPassword, iOptFlds,
        pOptFldDesc, pOptParams, phDb);
}

DBIResult DbiCloseDatabase(hDBIDb *phDb) { return ZZ_FORWARD(DbiCloseDatabase, phDb); }

DBIResult DbiSetDirectory(hDBIDb hDb, const char *pszDir) { return ZZ_FORWARD(DbiSetDirectory, hDb, pszDir); }

DBIResult DbiSetPrivateDir(const char *pszDir) { return ZZ_FORWARD(DbiSetPrivateDir, pszDir); }

DBIResult DbiOpenTable(hDBIDb hDb, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId, DBIOpenMode eOpenMode,
    DBIShareMode eShareMode, XLTMode exltMode, DBIBool bUniDirectional, const void *pOptParams,
    hDBICur *phCursor)
{
    // Arguments are matched by position. Four neighbours here are plain const char *, so the
    // compiler would not notice two of them swapped; the same holds for the other entries that
    // take several names.
    return ZZ_FORWARD(DbiOpenTable, hDb, pszTableName, pszDriverType, pszIndexName, pszIndexTagName, iIndexId,
        eOpenMode, eShareMode, exltMode, bUniDirectional, pOptParams, phCursor);
}

DBIResult DbiCloneCursor(hDBICur hSrcCur, DBIBool bReadOnly, DBIBool bUniDirectional, hDBICur *phNewCur)
{
    return ZZ_FORWARD(DbiCloneCursor, hSrcCur, bReadOnly, bUniDirectional, phNewCur);
}

DBIResult DbiCloseCursor(hDBICur *phCursor) { return ZZ_FORWARD(DbiCloseCursor, phCursor); }

DBIResult DbiGetCursorProps(hDBICur hCursor, CURProps *pCurProps)
{
    return ZZ_FORWARD(DbiGetCursorProps, hCursor, pCurProps);
}

DBIResult DbiGetFieldDescs(hDBICur hCursor, FLDDesc *pFldDescs)
{
    return ZZ_FORWARD(DbiGetFieldDescs, hCursor, pFldDescs);
}

DBIResult DbiGetIndexForField(hDBICur hCursor, uint16_t iFld, DBIBool bProdTagOnly, IDXDesc *pIdxDesc)
{
    return ZZ_FORWARD(DbiGetIndexForField, hCursor, iFld, bProdTagOnly, pIdxDesc);
}

DBIResult DbiAddIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *pszDriverType,
    IDXDesc *pIdxDesc, const char *pszKeyviolName)
{
    return ZZ_FORWARD(DbiAddIndex, hDb, hCursor, pszTableName, pszDriverType, pIdxDesc, pszKeyviolName);
}

DBIResult DbiRegenIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *pszIndexTagName, uint16_t iIndexId)
{
    return ZZ_FORWARD(
        DbiRegenIndex, hDb, hCursor, pszTableName, pszDriverType, pszIndexName, pszIndexTagName, iIndexId);
}

DBIResult DbiSwitchToIndex(
    hDBICur *phCursor, const char *pszIndexName, const char *pszTagName, uint16_t iIndexId, DBIBool bCurrRec)
{
    return ZZ_FORWARD(DbiSwitchToIndex, phCursor, pszIndexName, pszTagName, iIndexId, bCurrRec);
}

DBIResult DbiSetToBegin(hDBICur hCursor) { return ZZ_FORWARD(DbiSetToBegin, hCursor); }

DBIResult DbiGetNextRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps)
{
    return ZZ_FORWARD(DbiGetNextRecord, hCursor, eLock, pRecBuff, pRecProps);
}

DBIResult DbiSetToSeqNo(hDBICur hCursor, uint32_t iSeqNo)
{
    return ZZ_FORWARD(DbiSetToSeqNo, hCursor, iSeqNo);
}

DBIResult DbiGetRecord(hDBICur hCursor, DBILockType eLock, void *pRecBuff, RECProps *pRecProps)
{
    return ZZ_FORWARD(DbiGetRecord, hCursor, eLock, pRecBuff, pRecProps);
}

DBIResult DbiGetTableVersion(hDBICur hCursor, TBLVersion *pVersion)
{
    return ZZ_FORWARD(DbiGetTableVersion, hCursor, pVersion);
}

DBIResult DbiGetRecordsAtSeqNos(hDBICur hCursor, uint32_t iRecs, const uint32_t *piSeqNos, void *pRecBuffs)
{
    return ZZ_FORWARD(DbiGetRecordsAtSeqNos, hCursor, iRecs, piSeqNos, pRecBuffs);
}

DBIResult DbiInitRecord(hDBICur hCursor, void *pRecBuff)
{
    return ZZ_FORWARD(DbiInitRecord, hCursor, pRecBuff);
}

DBIResult DbiPutField(hDBICur hCursor, uint16_t iField, void *pRecBuff, const void *pSrc)
{
    return ZZ_FORWARD(DbiPutField, hCursor, iField, pRecBuff, pSrc);
}

DBIResult DbiSetToKey(hDBICur hCursor, DBISearchCond eSearchCond, DBIBool bDirectKey, uint16_t iFields,
    uint16_t iLen, const void *pBuff)
{
    return ZZ_FORWARD(DbiSetToKey, hCursor, eSearchCond, bDirectKey, iFields, iLen, pBuff);
}

DBIResult DbiGetField(hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank)
{
    return ZZ_FORWARD(DbiGetField, hCursor, iField, pRecBuff, pDest, pbBlank);
}

DBIResult DbiGetFields(hDBICur hCursor, const void *pRecBuff, uint16_t iFields, FLDValue *pValues)
{
    return ZZ_FORWARD(DbiGetFields, hCursor, pRecBuff, iFields, pValues);
}

DBIResult DbiGetRecordsForKeys(hDBICur hCursor, uint32_t iKeys, const int32_t *piKeys, uint16_t iFields,
    uint32_t iMaxRecs, void *pRecBuffs, uint32_t *piKeyOf, uint32_t *piKeysDone, uint32_t *piRecs)
{
    return ZZ_FORWARD(DbiGetRecordsForKeys, hCursor, iKeys, piKeys, iFields, iMaxRecs, pRecBuffs, piKeyOf,
        piKeysDone, piRecs);
}

DBIResult DbiGetLdObj(hDBICur hCursor, pDBILdObj *ppLdObj)
{
    return ZZ_FORWARD(DbiGetLdObj, hCursor, ppLdObj);
}

// The one entry whose arguments differ from the engine function's: the engine also takes the
// text's length, which is counted here and passed before pbDataLoss.
DBIResult DbiNativeToAnsi(pDBILdObj pLdObj, char *pAnsiStr, const char *pNativeStr, DBIBool *pbDataLoss)
{
    // Must come before strlen, which may not be given null. An empty text is not stopped here and
    // goes to the engine with length 0.
    if (pAnsiStr == nullptr || pNativeStr == nullptr)
        return kMissingEntry;
    // Counted before the call because pAnsiStr may be the same buffer, which the conversion may
    // overwrite.
    const auto length = static_cast<uint32_t>(std::strlen(pNativeStr));
    return ZZ_FORWARD(DbiNativeToAnsi, pLdObj, pAnsiStr, pNativeStr, length, pbDataLoss);
}

DBIResult DbiDateDecode(DBIDATE dateD, uint16_t *piMon, uint16_t *piDay, int16_t *piYear)
{
    return ZZ_FORWARD(DbiDateDecode, dateD, piMon, piDay, piYear);
}

DBIResult DbiDateEncode(uint16_t iMon, uint16_t iDay, int16_t iYear, DBIDATE *pdateD)
{
    return ZZ_FORWARD(DbiDateEncode, iMon, iDay, iYear, pdateD);
}

DBIResult DbiAddFilter(hDBICur hCursor, uint32_t iClientData, uint16_t iPriority, DBIBool bCanAbort,
    const CANExpr *pcanExpr, void *pfFilter, hDBIFilter *phFilter)
{
    return ZZ_FORWARD(DbiAddFilter, hCursor, iClientData, iPriority, bCanAbort, pcanExpr, pfFilter, phFilter);
}

DBIResult DbiActivateFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    return ZZ_FORWARD(DbiActivateFilter, hCursor, hFilter);
}

DBIResult DbiDeactivateFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    return ZZ_FORWARD(DbiDeactivateFilter, hCursor, hFilter);
}

DBIResult DbiDropFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    return ZZ_FORWARD(DbiDropFilter, hCursor, hFilter);
}

#undef ZZ_FORWARD

DBIResult ReadField(
    hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank, uint16_t iFldType)
{
    // Fills pDest first. If a later step fails, the buffer already holds the field's bytes, so a
    // caller must go by the result and not by the contents.
    DBIResult result = bde::DbiGetField(hCursor, iField, pRecBuff, pDest, pbBlank);
    if (result != DBIERR_NONE)
        return result;
    pDBILdObj driver = nullptr;
    // Asked for whatever the field's type, so a failure here fails the read of a number or date as
    // well, though only text uses the driver object.
    result = bde::DbiGetLdObj(hCursor, &driver);
    if (result != DBIERR_NONE)
        return result;
    if (iFldType == fldZSTRING) {
        char *text = static_cast<char *>(pDest);
        // Source and destination are the same buffer, and the length comes from strlen, so the
        // text delivered by DbiGetField must be zero-terminated within pDest. pbDataLoss stays at
        // its null default, so this caller learns nothing of characters lost in the conversion.
        return bde::DbiNativeToAnsi(driver, text, text);
    }
    return DBIERR_NONE;
}

} // namespace bde
