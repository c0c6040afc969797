/*
 * Checks how calls to the bde functions reach the shared library handed to SetEngineModule, and
 * what callers get back when a function or the whole library is missing. SetUp loads a partial
 * engine and fetches its control functions, which set results, list the calls made and give the
 * last length received. The tests call through bde and compare the results with that list. The
 * module setting outlives the fixture object, so TearDown withdraws it before the library is
 * unloaded.
 */
#include "familydb/EngineBinding.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

// The stand-in library exports DbiInitFn, DbiGetField, DbiGetLdObj and DbiNativeToAnsi only.
class EngineBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = dlopen(ZZ_PARTIAL_ENGINE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_reset = reinterpret_cast<void (*)(DBIResult, DBIResult)>(dlsym(m_module, "PartialEngineReset"));
        m_calls = reinterpret_cast<const char *(*)()>(dlsym(m_module, "PartialEngineCalls"));
        m_length = reinterpret_cast<uint32_t (*)()>(dlsym(m_module, "PartialEngineLastLength"));
        ASSERT_TRUE(m_reset && m_calls && m_length);
        // The two values are what DbiGetField and DbiGetLdObj will return, in that order. The
        // reset also empties the call list.
        m_reset(0, 0);
        SetEngineModule(m_module);
    }
    void TearDown() override
    {
        // The binding has to let go of the module first, or it would keep a handle to a library
        // that is already closed.
        SetEngineModule(nullptr);
        dlclose(m_module);
    }

    void *m_module = nullptr;
    void (*m_reset)(DBIResult, DBIResult) = nullptr;
    const char *(*m_calls)() = nullptr;
    uint32_t (*m_length)() = nullptr;
};

TEST_F(EngineBindingTest, ForwardsToFunctionsTheLibraryHasAndReturnsOneForTheOthers)
{
    EXPECT_EQ(bde::DbiInitFn(300, nullptr), 0);
    EXPECT_EQ(bde::DbiInitFn(299, nullptr), 77); // the engine's own result, unchanged
    EXPECT_EQ(std::string(m_calls()), "DbiInitFn,DbiInitFn");

    hDBIDb db = nullptr;
    hDBICur cursor = nullptr;
    CURProps props {};
    EXPECT_EQ(
        bde::DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db), 1);
    EXPECT_EQ(bde::DbiOpenTable(db, "_event.db", nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
                  xltFIELD, 0, nullptr, &cursor),
        1);
    EXPECT_EQ(bde::DbiGetCursorProps(cursor, &props), 1);
    EXPECT_EQ(bde::DbiCloseCursor(&cursor), 1);
    EXPECT_EQ(bde::DbiExit(), 1);
    // The list has not grown, so none of the five missing entries was sent on to some other
    // function of the library.
    EXPECT_EQ(std::string(m_calls()), "DbiInitFn,DbiInitFn");
}

TEST_F(EngineBindingTest, NoModuleMakesEveryEntryFail)
{
    SetEngineModule(nullptr);
    EXPECT_EQ(bde::DbiInitFn(300, nullptr), 1);
    EXPECT_EQ(bde::DbiExit(), 1);
    DBIDATE date = 0;
    EXPECT_EQ(bde::DbiDateEncode(1, 1, 2000, &date), 1);
    EXPECT_EQ(std::string(m_calls()), "");
}

TEST_F(EngineBindingTest, NativeToAnsiCountsToTheTerminatorAndRefusesMissingTexts)
{
    // Source and target are the same buffer. A count of 5 ends before the terminator, so "world"
    // at offset 6 keeps its lower case.
    char text[16] = "hello\0world";
    EXPECT_EQ(bde::DbiNativeToAnsi(nullptr, text, text), 0);
    EXPECT_EQ(m_length(), 5u);
    EXPECT_STREQ(text, "HELLO");
    EXPECT_EQ(std::string(text + 6), "world");

    m_reset(0, 0);
    EXPECT_EQ(bde::DbiNativeToAnsi(nullptr, nullptr, text), 1);
    EXPECT_EQ(bde::DbiNativeToAnsi(nullptr, text, nullptr), 1);
    EXPECT_EQ(std::string(m_calls()), "");
}

TEST_F(EngineBindingTest, FieldReadStopsAtTheFirstFailureAndConvertsTextOnly)
{
    struct Case {
        const char *name;
        uint16_t type;
        DBIResult getField;
        DBIResult getLdObj;
        DBIResult result;
        const char *calls;
        const char *value;
    };
    // If DbiGetField fails, the buffer keeps its "---". If DbiGetLdObj fails, the raw "abc" is
    // already in the buffer but stays unconverted.
    const Case cases[] = {
        { "text", fldZSTRING, 0, 0, 0, "DbiGetField,DbiGetLdObj,DbiNativeToAnsi", "ABC" },
        { "number", fldINT32, 0, 0, 0, "DbiGetField,DbiGetLdObj", "abc" },
        { "field fails", fldZSTRING, 8705, 0, 8705, "DbiGetField", "---" },
        { "driver fails", fldZSTRING, 0, 9986, 9986, "DbiGetField,DbiGetLdObj", "abc" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_reset(c.getField, c.getLdObj);
        char value[8] = "---";
        DBIBool blank = 1;
        EXPECT_EQ(bde::ReadField(nullptr, 2, nullptr, value, &blank, c.type), c.result);
        EXPECT_EQ(std::string(m_calls()), c.calls);
        EXPECT_STREQ(value, c.value);
    }
}

} // namespace
