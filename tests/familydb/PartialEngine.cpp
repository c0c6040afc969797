// A stand-in engine library that exports only a few engine functions, to show what the binding
// does with the functions a library lacks and in which order it calls the ones it has. Every
// call is recorded; results can be set per function.

#include "engine/include/idapi32.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string g_calls;
DBIResult g_getFieldResult = 0;
DBIResult g_getLdObjResult = 0;
uint32_t g_lastLength = 0;

void Record(const char *name)
{
    if (!g_calls.empty())
        g_calls += ',';
    g_calls += name;
}

} // namespace

extern "C" {

DBIAPI const char *PartialEngineCalls() { return g_calls.c_str(); }
DBIAPI uint32_t PartialEngineLastLength() { return g_lastLength; }
DBIAPI void PartialEngineReset(DBIResult getFieldResult, DBIResult getLdObjResult)
{
    g_calls.clear();
    g_getFieldResult = getFieldResult;
    g_getLdObjResult = getLdObjResult;
    g_lastLength = 0;
}

DBIAPI DBIResult DbiInitFn(uint16_t iVer, const void *pEnv)
{
    Record("DbiInitFn");
    return iVer == 300 && pEnv == nullptr ? 0 : 77;
}

DBIAPI DBIResult DbiGetField(hDBICur, uint16_t, const void *, void *pDest, DBIBool *pbBlank)
{
    Record("DbiGetField");
    if (g_getFieldResult == 0) {
        std::memcpy(pDest, "abc", 4);
        *pbBlank = 0;
    }
    return g_getFieldResult;
}

DBIAPI DBIResult DbiGetLdObj(hDBICur, pDBILdObj *ppLdObj)
{
    Record("DbiGetLdObj");
    *ppLdObj = nullptr;
    return g_getLdObjResult;
}

// "Converts" by upper-casing, so that a test sees whether and over which length it ran.
DBIAPI DBIResult DbiNativeToAnsi(pDBILdObj, char *pAnsiStr, const char *pNativeStr, uint32_t iLen, DBIBool *)
{
    Record("DbiNativeToAnsi");
    g_lastLength = iLen;
    for (uint32_t i = 0; i < iLen; ++i)
        pAnsiStr[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pNativeStr[i])));
    return 0;
}

} // extern "C"
