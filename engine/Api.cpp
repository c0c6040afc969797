// The engine's C interface: each function checks nothing itself but hands its arguments to
// the engine and makes sure no C++ exception ever crosses into the caller.

#include <cstdint>
#include <new>

#include "CodePage.h"
#include "Engine.h"
#include "EngineDate.h"
#include "ErrorText.h"
#include "idapi32.h"

using engine::Engine;

namespace {

// Runs one engine call and passes its result on unchanged, turning an exception into a result
// code. The function is noexcept, so an exception that got past the handlers would end the
// process. The return type of each lambda is deduced, and all its returns must agree: hence the
// constants wrapped as DBIResult { ... } beside returns of an engine result.
template <typename Call> DBIResult Guard(Call call) noexcept
{
    try {
        return call();
    } catch (const std::bad_alloc &) {
        return DBIERR_NOMEMORY;
    } catch (...) {
        return DBIERR_NOMEMORY; // only allocation-related failures can throw in here
    }
}

// Callers hold handles as opaque pointers, the engine as plain numbers. Value and Make only
// convert between the two and never look at what a handle refers to, so judging a stale or null
// one is left to the engine.
uintptr_t Value(const void *handle) { return reinterpret_cast<uintptr_t>(handle); }

template <typename Handle> Handle Make(uintptr_t value) { return reinterpret_cast<Handle>(value); }

Engine &E() { return Engine::Instance(); }

} // namespace

extern "C" {

DBIAPI DBIResult DbiInitFn(uint16_t iVer, const void *pEnv)
{
    return Guard([&] { return E().Init(iVer, pEnv); });
}

DBIAPI DBIResult DbiExit(void)
{
    return Guard([&] { return E().Exit(); });
}

// The unnamed parameters, among them the open and share modes, keep their places in the signature
// but have no effect.
DBIAPI DBIResult DbiOpenDatabase(const char *pszDbName, const char *pszDbType, DBIOpenMode, DBIShareMode,
    const char *, uint16_t, const void *, const void *, hDBIDb *phDb)
{
    return Guard([&] {
        if (!phDb)
            return DBIResult { DBIERR_INVALIDPARAM };
        // The engine fills a local, and the caller's handle is written only on success. After a
        // failure *phDb still holds what it held before. The other functions that give out a
        // handle work the same way.
        uintptr_t handle = 0;
        const DBIResult result = E().OpenDatabase(pszDbName, pszDbType, handle);
        if (result == DBIERR_NONE)
            *phDb = Make<hDBIDb>(handle);
        return result;
    });
}

DBIAPI DBIResult DbiCloseDatabase(hDBIDb *phDb)
{
    return Guard([&] {
        if (!phDb)
            return DBIResult { DBIERR_INVALIDPARAM };
        const DBIResult result = E().CloseDatabase(Value(*phDb));
        // Cleared only once the engine has closed it: a failed close leaves the caller its handle,
        // and a second close after a good one passes null instead of the old value.
        if (result == DBIERR_NONE)
            *phDb = nullptr;
        return result;
    });
}

DBIAPI DBIResult DbiSetDirectory(hDBIDb hDb, const char *pszDir)
{
    return Guard([&] { return E().SetDirectory(Value(hDb), pszDir); });
}

DBIAPI DBIResult DbiSetPrivateDir(const char *pszDir)
{
    return Guard([&] { return E().SetPrivateDir(pszDir); });
}

// An index can be given by name or by number; both are handed on, and the engine settles which
// counts. The modes and the other unnamed parameters are ignored.
DBIAPI DBIResult DbiOpenTable(hDBIDb hDb, const char *pszTableName, const char *pszDriverType,
    const char *pszIndexName, const char *, uint16_t iIndexId, DBIOpenMode, DBIShareMode, XLTMode, DBIBool,
    const void *, hDBICur *phCursor)
{
    return Guard([&] {
        if (!phCursor)
            return DBIResult { DBIERR_INVALIDPARAM };
        uintptr_t handle = 0;
        const DBIResult result
            = E().OpenTable(Value(hDb), pszTableName, pszDriverType, pszIndexName, iIndexId, handle);
        if (result == DBIERR_NONE)
            *phCursor = Make<hDBICur>(handle);
        return result;
    });
}

// Both flags are ignored, so they make no difference to the clone. The source handle is only read;
// the clone is reported through phNewCur.
DBIAPI DBIResult DbiCloneCursor(hDBICur hSrcCur, DBIBool, DBIBool, hDBICur *phNewCur)
{
    return Guard([&] {
        if (!phNewCur)
            return DBIResult { DBIERR_INVALIDPARAM };
        uintptr_t handle = 0;
        const DBIResult result = E().CloneCursor(Value(hSrcCur), handle);
        if (result == DBIERR_NONE)
            *phNewCur = Make<hDBICur>(handle);
        return result;
    });
}

DBIAPI DBIResult DbiCloseCursor(hDBICur *phCursor)
{
    return Guard([&] {
        if (!phCursor)
            return DBIResult { DBIERR_INVALIDPARAM };
        // The handle is taken by pointer so that it can be cleared, under the same rule as in
        // DbiCloseDatabase.
        const DBIResult result = E().CloseCursor(Value(*phCursor));
        if (result == DBIERR_NONE)
            *phCursor = nullptr;
        return result;
    });
}

DBIAPI DBIResult DbiGetCursorProps(hDBICur hCursor, CURProps *pCurProps)
{
    // Output buffers like this one are handed on as they are, null included. This layer itself
    // checks only the pointers that it reads or writes through.
    return Guard([&] { return E().GetCursorProps(Value(hCursor), pCurProps); });
}

DBIAPI DBIResult DbiGetFieldDescs(hDBICur hCursor, FLDDesc *pFldDescs)
{
    return Guard([&] { return E().GetFieldDescs(Value(hCursor), pFldDescs); });
}

// The unnamed flag is ignored: the answer depends on the cursor and the field number alone.
DBIAPI DBIResult DbiGetIndexForField(hDBICur hCursor, uint16_t iFld, DBIBool, IDXDesc *pIdxDesc)
{
    return Guard([&] { return E().GetIndexForField(Value(hCursor), iFld, pIdxDesc); });
}

DBIAPI DBIResult DbiAddIndex(
    hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *, IDXDesc *pIdxDesc, const char *)
{
    // The database with a table name and the cursor are both passed on, so which of them
    // identifies the table is decided in the engine. The two unnamed strings are dropped.
    return Guard([&] { return E().AddIndex(Value(hDb), Value(hCursor), pszTableName, pIdxDesc); });
}

DBIAPI DBIResult DbiRegenIndex(hDBIDb hDb, hDBICur hCursor, const char *pszTableName, const char *,
    const char *pszIndexName, const char *, uint16_t iIndexId)
{
    return Guard(
        [&] { return E().RegenIndex(Value(hDb), Value(hCursor), pszTableName, pszIndexName, iIndexId); });
}

DBIAPI DBIResult DbiSwitchToIndex(
    hDBICur *phCursor, const char *pszIndexName, const char *, uint16_t iIndexId, DBIBool bCurrRec)
{
    return Guard([&] {
        if (!phCursor)
            return DBIResult { DBIERR_INVALIDPARAM };
        // The handle is read through the pointer but never written back, so the caller's cursor
        // keeps its handle across the switch, whether that succeeds or not.
        return E().SwitchToIndex(Value(*phCursor), pszIndexName, iIndexId, bCurrRec != 0);
    });
}

DBIAPI DBIResult DbiSetToBegin(hDBICur hCursor)
{
    return Guard([&] { return E().SetToBegin(Value(hCursor)); });
}

// The lock type goes no further than this signature; DbiGetRecord treats it the same way.
DBIAPI DBIResult DbiGetNextRecord(hDBICur hCursor, DBILockType, void *pRecBuff, RECProps *pRecProps)
{
    return Guard([&] { return E().GetNextRecord(Value(hCursor), pRecBuff, pRecProps); });
}

DBIAPI DBIResult DbiSetToSeqNo(hDBICur hCursor, uint32_t iSeqNo)
{
    return Guard([&] { return E().SetToSeqNo(Value(hCursor), iSeqNo); });
}

DBIAPI DBIResult DbiGetRecord(hDBICur hCursor, DBILockType, void *pRecBuff, RECProps *pRecProps)
{
    return Guard([&] { return E().GetRecord(Value(hCursor), pRecBuff, pRecProps); });
}

DBIAPI DBIResult DbiGetRecordsAtSeqNos(
    hDBICur hCursor, uint32_t iRecs, const uint32_t *piSeqNos, void *pRecBuffs)
{
    return Guard([&] { return E().GetRecordsAtSeqNos(Value(hCursor), iRecs, piSeqNos, pRecBuffs); });
}

DBIAPI DBIResult DbiGetTableVersion(hDBICur hCursor, TBLVersion *pVersion)
{
    return Guard([&] { return E().GetTableVersion(Value(hCursor), pVersion); });
}

DBIAPI DBIResult DbiInitRecord(hDBICur hCursor, void *pRecBuff)
{
    return Guard([&] { return E().InitRecord(Value(hCursor), pRecBuff); });
}

DBIAPI DBIResult DbiPutField(hDBICur hCursor, uint16_t iField, void *pRecBuff, const void *pSrc)
{
    return Guard([&] { return E().PutField(Value(hCursor), iField, pRecBuff, pSrc); });
}

DBIAPI DBIResult DbiSetToKey(hDBICur hCursor, DBISearchCond eSearchCond, DBIBool bDirectKey, uint16_t iFields,
    uint16_t iLen, const void *pBuff)
{
    // The interface's flag is an integer type, and comparing with 0 makes any non-zero value true
    // before it reaches the engine.
    return Guard(
        [&] { return E().SetToKey(Value(hCursor), eSearchCond, bDirectKey != 0, iFields, iLen, pBuff); });
}

DBIAPI DBIResult DbiGetRecordsForKeys(hDBICur hCursor, uint32_t iKeys, const int32_t *piKeys,
    uint16_t iFields, uint32_t iMaxRecs, void *pRecBuffs, uint32_t *piKeyOf, uint32_t *piKeysDone,
    uint32_t *piRecs)
{
    return Guard([&] {
        // Both counts are bound to references in the call below, so null has to be refused first.
        // They are zeroed before the engine runs, so that a call that fails early or throws does
        // not leave the caller with counts from a previous one.
        if (!piKeysDone || !piRecs)
            return DBIResult { DBIERR_INVALIDPARAM };
        *piKeysDone = 0;
        *piRecs = 0;
        return E().GetRecordsForKeys(
            Value(hCursor), iKeys, piKeys, iFields, iMaxRecs, pRecBuffs, piKeyOf, *piKeysDone, *piRecs);
    });
}

DBIAPI DBIResult DbiGetField(
    hDBICur hCursor, uint16_t iField, const void *pRecBuff, void *pDest, DBIBool *pbBlank)
{
    return Guard([&] { return E().GetField(Value(hCursor), iField, pRecBuff, pDest, pbBlank); });
}

DBIAPI DBIResult DbiGetFields(hDBICur hCursor, const void *pRecBuff, uint16_t iFields, FLDValue *pValues)
{
    return Guard([&] { return E().GetFields(Value(hCursor), pRecBuff, iFields, pValues); });
}

DBIAPI DBIResult DbiGetLdObj(hDBICur hCursor, pDBILdObj *ppLdObj)
{
    return Guard([&] {
        if (!ppLdObj)
            return DBIResult { DBIERR_INVALIDPARAM };
        uintptr_t handle = 0;
        const DBIResult result = E().GetLdObj(Value(hCursor), handle);
        if (result == DBIERR_NONE)
            *ppLdObj = Make<pDBILdObj>(handle);
        return result;
    });
}

DBIAPI DBIResult DbiNativeToAnsi(
    pDBILdObj pLdObj, char *pAnsiStr, const char *pNativeStr, uint32_t iLen, DBIBool *pbDataLoss)
{
    return Guard([&] {
        if (!pAnsiStr || !pNativeStr)
            return DBIResult { DBIERR_INVALIDPARAM };
        // The lookup is a static member, so it needs no engine instance. The page is used for this
        // one conversion only, and a handle that finds none is reported as invalid before anything
        // is written to pAnsiStr.
        const engine::CodePage *page = Engine::FindLd(Value(pLdObj));
        if (!page)
            return DBIResult { DBIERR_INVALIDHNDL };
        // Lost characters are no failure: the result is still DBIERR_NONE, and the loss is told
        // only through pbDataLoss, which may be null when the caller does not care.
        const bool loss = page->ToAnsi(pAnsiStr, pNativeStr, iLen);
        if (pbDataLoss)
            *pbDataLoss = loss;
        return DBIResult { DBIERR_NONE };
    });
}

DBIAPI DBIResult DbiDateDecode(DBIDATE dateD, uint16_t *piMon, uint16_t *piDay, int16_t *piYear)
{
    // All three outputs are required, and they are written only after the whole date has been
    // decoded, so a failure leaves month, day and year as they were.
    if (!piMon || !piDay || !piYear)
        return DBIERR_INVALIDPARAM;
    engine::CivilDate date;
    if (!engine::DecodeDate(dateD, date))
        return DBIERR_INVALIDPARAM;
    *piMon = static_cast<uint16_t>(date.month);
    *piDay = static_cast<uint16_t>(date.day);
    *piYear = static_cast<int16_t>(date.year);
    return DBIERR_NONE;
}

DBIAPI DBIResult DbiDateEncode(uint16_t iMon, uint16_t iDay, int16_t iYear, DBIDATE *pdateD)
{
    if (!pdateD)
        return DBIERR_INVALIDPARAM;
    int32_t date = 0;
    // The order changes here: this interface takes the month first, EncodeDate the year. Month 5,
    // day 17, year 1999 is passed on as 1999, 5, 17. A refused date leaves *pdateD untouched.
    if (!engine::EncodeDate(iYear, iMon, iDay, date))
        return DBIERR_INVALIDPARAM;
    *pdateD = date;
    return DBIERR_NONE;
}

DBIAPI DBIResult DbiAddFilter(hDBICur hCursor, uint32_t, uint16_t, DBIBool, const CANExpr *pcanExpr,
    void *pfFilter, hDBIFilter *phFilter)
{
    return Guard([&] {
        if (!phFilter)
            return DBIResult { DBIERR_INVALIDPARAM };
        uintptr_t handle = 0;
        // The expression and pfFilter are both handed on for the engine to choose between; the
        // three unnamed parameters are ignored. The handle given back is what the functions below
        // take, together with the cursor.
        const DBIResult result = E().AddFilter(Value(hCursor), pcanExpr, pfFilter, handle);
        if (result == DBIERR_NONE)
            *phFilter = Make<hDBIFilter>(handle);
        return result;
    });
}

DBIAPI DBIResult DbiActivateFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    // Activating and deactivating are one engine call that differs only in its last argument.
    return Guard([&] { return E().SetFilterActive(Value(hCursor), Value(hFilter), true); });
}

DBIAPI DBIResult DbiDeactivateFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    return Guard([&] { return E().SetFilterActive(Value(hCursor), Value(hFilter), false); });
}

// The filter handle comes by value, so unlike the closing functions this cannot clear the caller's
// copy; the caller must stop using it after a successful drop.
DBIAPI DBIResult DbiDropFilter(hDBICur hCursor, hDBIFilter hFilter)
{
    return Guard([&] { return E().DropFilter(Value(hCursor), Value(hFilter)); });
}

// Returns text and not a result code, so it does not go through Guard, which can only answer with
// a DBIResult.
DBIAPI const char *DbiErrorText(DBIResult result) { return engine::ErrorText(result); }

} // extern "C"
