#include "StagedProgramTest.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The real program on outside files that are not what their names promise: FIFOs, links and
// other non-regular files where the program reads or writes.
class HostileFiles : public StagedProgramTest {
protected:
    void SetUp() override
    {
        StagedProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
        ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
    }

    zztest::ProgramResult List() { return RunWithin15Seconds({ "--list", "--date", "1999-03-10" }); }
    zztest::ProgramResult RunWindow() { return RunWithin15Seconds({}); }

    zztest::ProgramResult RunWithin15Seconds(const std::vector<std::string> &arguments)
    {
        zztest::RunOptions options = OffscreenRunOptions();
        options.timeout = std::chrono::seconds(15);
        return stage.Run("zizoridev", arguments, options);
    }

    static void MakeFifo(const std::filesystem::path &path)
    {
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    }
};

constexpr const char *FirstRowOfTheSample = "Anna Berg - 34th Birthday\n";

} // namespace

// Opening a FIFO for reading waits for a writer that never comes; each one is refused instead,
// like a damaged file of its kind.
TEST_F(HostileFiles, AFifoInPlaceOfAFileIsRefusedWithoutWaiting)
{
    const struct {
        const char *path;
        const char *firstRow; // what the listing still shows
        const char *log;
    } cases[] = {
        { "custom/_event.db", "", "Error opening File :  : Event Table\n" },
        { "custom/_ind.db", FirstRowOfTheSample, "Error opening File :  : Individual.db\n" },
        // A catalog that cannot be read is rebuilt in memory; the table is read all the same.
        { "custom/_event.db.zzindex", FirstRowOfTheSample, "" },
        { "custom/_nmevt.db.zzindex", FirstRowOfTheSample, "" },
        // Unreadable settings read as empty: the database is then looked for under "custom".
        { "vkl.INI", FirstRowOfTheSample, "" },
        { "vkllog.txt", FirstRowOfTheSample, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
        ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
        for (const char *catalog : { "custom/_event.db.zzindex", "custom/_nmevt.db.zzindex" })
            std::filesystem::remove(stage / catalog);
        MakeFifo(stage / c.path);

        const zztest::ProgramResult listing = List();
        ASSERT_FALSE(listing.timedOut);
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out.substr(0, std::string(c.firstRow).size()), c.firstRow);
        if (*c.firstRow == '\0') {
            EXPECT_EQ(listing.out, "");
        }
        if (c.log != nullptr) {
            EXPECT_EQ(stage.ReadLog(), c.log);
        }
        // The FIFO is still there: nothing was written over it.
        EXPECT_TRUE(std::filesystem::is_fifo(stage / c.path));
        std::filesystem::remove(stage / c.path);
    }
}

TEST_F(HostileFiles, AFifoInPlaceOfTheRegistryStoreReadsAsNoEngine)
{
    MakeFifo(stage / "registry.reg");
    const zztest::ProgramResult listing = List();
    ASSERT_FALSE(listing.timedOut);
    EXPECT_EQ(listing.exitCode, 1);
    EXPECT_EQ(listing.err, "Unable to Load libidapi32.so\n");
}

// A log name linked to another file (here the shared settings file) leaves that file as it was;
// the run keeps no log and does its work all the same.
TEST_F(HostileFiles, ALogLinkedToAnotherFileEmptiesNothing)
{
    std::filesystem::create_symlink(stage / "vkl.INI", stage / "vkllog.txt");
    const zztest::ProgramResult listing = List();
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.out.rfind(FirstRowOfTheSample, 0), 0u);
    EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nDBPath=custom\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(stage / "vkllog.txt"));
}

// The loader maps a library's segments straight from its file: an engine cut short would kill
// it with SIGBUS. A damaged engine is treated like a missing one.
TEST_F(HostileFiles, ADamagedEngineLibraryIsLikeAMissingOne)
{
    const std::string whole = zztest::ReadFile(stage / "libidapi32.so");
    // Cut inside the code segments (the tail of the file is debugging data the loader never
    // reads), inside the headers, and to nothing.
    for (const std::size_t kept :
        { std::size_t { 65536 }, std::size_t { 16384 }, std::size_t { 100 }, std::size_t { 0 } }) {
        SCOPED_TRACE(kept);
        zztest::WriteFile(stage / "libidapi32.so", whole.substr(0, kept));
        const zztest::ProgramResult listing = List();
        ASSERT_FALSE(listing.timedOut);
        EXPECT_EQ(listing.exitCode, 1);
        EXPECT_EQ(listing.err, "Unable to Load libidapi32.so\n");
        EXPECT_EQ(listing.out, "");
    }
}

// A whole library that the loader refuses: the listing fails with the loader's reason; the
// window's start carries on quietly without an engine and logs the reason.
TEST_F(HostileFiles, AnEngineThatDoesNotLoadGivesTheLoadersReason)
{
    std::filesystem::remove(stage / "libidapi32.so");
    stage.CopyIn(ZZ_UNLOADABLE_LIBRARY, "libidapi32.so");
    const std::string reasonStart
        = "Unable to Load libidapi32.so: " + (stage / "libidapi32.so").string() + ": ";

    const zztest::ProgramResult listing = List();
    ASSERT_FALSE(listing.timedOut);
    EXPECT_EQ(listing.exitCode, 1);
    EXPECT_EQ(listing.err.rfind(reasonStart, 0), 0u) << listing.err;
    EXPECT_NE(listing.err.find("zz_function_nobody_defines"), std::string::npos) << listing.err;
    EXPECT_EQ(listing.out, "");
    EXPECT_EQ(stage.ReadLog(), listing.err);

    const zztest::ProgramResult window = RunWindow();
    ASSERT_FALSE(window.timedOut);
    EXPECT_EQ(window.exitCode, 0) << window.err;
    EXPECT_EQ(window.err.find("Unable to Load"), std::string::npos) << window.err;
    const std::vector<std::string> log = stage.ReadLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind(reasonStart, 0), 0u) << log.front();
}

// The window lives in a module beside the executable. One that is missing, cut short (which
// would kill the loader with SIGBUS), refused by the loader or without its entry ends the
// window's run with the reason on standard error and in the log; the listing needs no module.
TEST_F(HostileFiles, AWindowModuleThatCannotRunIsReportedAndTheListingGoesOn)
{
    const std::filesystem::path module = stage / "libzizoridev-window.so";
    const std::string whole = zztest::ReadFile(module);
    const std::string reasonStart = "Unable to Load libzizoridev-window.so: ";
    const struct {
        const char *name;
        std::string bytes; // empty: no file at all
        const char *reason;
    } cases[] = {
        { "missing", {}, "missing or damaged" },
        { "cut in its code", whole.substr(0, 65536), "missing or damaged" },
        { "cut in its headers", whole.substr(0, 100), "missing or damaged" },
        { "refused by the loader", zztest::ReadFile(ZZ_UNLOADABLE_LIBRARY), "zz_function_nobody_defines" },
        { "without the entry", zztest::ReadFile(zztest::EngineLibrary()), "no ZizoridevWindowMain" },
    };
    const std::string settings = stage.ReadSettings();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(module);
        if (!c.bytes.empty())
            zztest::WriteFile(module, c.bytes);

        const zztest::ProgramResult window = RunWindow();
        ASSERT_FALSE(window.timedOut);
        EXPECT_EQ(window.exitCode, 1);
        EXPECT_EQ(window.err.rfind("zizoridev: " + reasonStart, 0), 0u) << window.err;
        EXPECT_NE(window.err.find(c.reason), std::string::npos) << window.err;
        const std::vector<std::string> log = stage.ReadLogLines();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ("zizoridev: " + log.front() + "\n", window.err);
        EXPECT_EQ(stage.ReadSettings(), settings);

        const zztest::ProgramResult listing = List();
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_EQ(listing.out.rfind(FirstRowOfTheSample, 0), 0u);
    }
}
