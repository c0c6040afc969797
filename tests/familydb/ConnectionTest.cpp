/*
 * Checks how the family database is opened, refused, kept and closed, from the DBPath setting down
 * to the shared table cursors. The tests lay out tables and settings under the program folder,
 * open the database and read the outcome from the directory, the connection flags, the cursors and
 * the log lines. Connection, cursors and error log are shared by the whole process. The loops that
 * open once per case therefore close the connection at the end of each case and open the log again
 * before the next.
 */
#include "FamilyDbFixture.h"

#include "app/settings/DatabaseFolder.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace fdbtest {
namespace {

    using Connection = FamilyDbTest;

    // The expected counts of 5 and 4 in the tests below rest on this list, so a table added here
    // changes them too.
    constexpr FamilyTable kAllTables[] = { FamilyTable::Event, FamilyTable::Family, FamilyTable::Individual,
        FamilyTable::NameEvent, FamilyTable::Holiday };

    int OpenTableCount()
    {
        int open = 0;
        // The comparison adds 1 for a table with a cursor and 0 for a null one.
        for (FamilyTable table : kAllTables)
            open += SharedTableCursor(table) != nullptr;
        return open;
    }

    TEST_F(Connection, WithoutDBPathTheDatabaseIsUnderCustomAndTheSettingIsWritten)
    {
        WriteDatabase(SmallDatabase(), "custom");
        // The settings file exists but has no DBPath. Launch is there to show that writing DBPath
        // leaves the other settings as they were.
        zztest::WriteFile(Program() / "vkl.INI", "[Main]\r\nLaunch=FamilyTree\r\n");

        ASSERT_TRUE(Open());
        EXPECT_EQ(DatabaseDirectory(), Program().string() + "/custom");
        EXPECT_EQ(Settings().GetMainSetting(SettingKey::DBPath), "custom");
        EXPECT_EQ(Settings().GetMainSetting(SettingKey::Launch), "FamilyTree");
        // Compared as a whole, so a flag too many fails just as a missing one does.
        EXPECT_EQ(ConnectionFlags(), EngineStarted | DatabaseOpen | DirectorySet | PrivateDirSet);
        EXPECT_EQ(OpenTableCount(), 5);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(Connection, ATwoLevelDBPathIsTakenAsWrittenWithBackslashesAsFolders)
    {
        WriteDatabase(SmallDatabase(), "kinloom/data");
        ASSERT_TRUE(Settings().PutMainSetting(SettingKey::DBPath, "kinloom\\data"));

        ASSERT_TRUE(Open());
        EXPECT_EQ(DatabaseDirectory(), Program().string() + "/kinloom/data");
        // Only the directory gets forward slashes; the setting keeps the text the user wrote.
        EXPECT_EQ(Settings().GetMainSetting(SettingKey::DBPath), "kinloom\\data");
        EXPECT_EQ(OpenTableCount(), 5);
    }

    TEST_F(Connection, ADBPathOutsideTheProgramFolderIsTheUsersOwnChoice)
    {
        WriteDatabase(SmallDatabase(), "kinloom");
        // The path goes through bin before it steps back with "..", so bin has to exist for the
        // path to resolve.
        std::filesystem::create_directories(Program() / "bin");
        ASSERT_TRUE(Settings().PutMainSetting(SettingKey::DBPath, "..\\kinloom"));

        // Builds the DatabaseFolder itself so that bin, and not Program(), is the folder DBPath
        // starts from. The ".." stays in the resulting directory as written.
        ASSERT_TRUE(OpenFamilyDatabase(DatabaseFolder(Settings(), (Program() / "bin").string())));
        EXPECT_EQ(DatabaseDirectory(), (Program() / "bin").string() + "/../kinloom");
        EXPECT_EQ(OpenTableCount(), 5);
    }

    TEST_F(Connection, ASecondOpenKeepsTheFirstConnection)
    {
        WriteDatabase(SmallDatabase());
        ASSERT_TRUE(Open());
        // Cursor and handle are kept from the first open, to show that the second one replaces
        // neither.
        hDBICur events = SharedTableCursor(FamilyTable::Event);
        hDBIDb db = nullptr;
        ASSERT_TRUE(GetDatabaseHandle(db));

        // Even with DBPath now naming a folder that does not exist: nothing is opened again.
        Settings().PutMainSetting(SettingKey::DBPath, "elsewhere");
        EXPECT_TRUE(Open());
        hDBIDb again = nullptr;
        ASSERT_TRUE(GetDatabaseHandle(again));
        EXPECT_EQ(again, db);
        EXPECT_EQ(SharedTableCursor(FamilyTable::Event), events);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(Connection, ARefusedDirectoryIsOneLogLineAndNoConnection)
    {
        struct Case {
            const char *name;
            const char *dbPath;
            bool makeFile;
        };
        for (const Case &c : { Case { "missing folder", "missing", false },
                 Case { "a file, not a folder", "plain.txt", true } }) {
            SCOPED_TRACE(c.name);
            if (c.makeFile)
                zztest::WriteFile(Program() / c.dbPath, "not a folder");
            // The log lines are compared as a whole list, so each case has to start with a log
            // free of the lines before it.
            ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));
            Settings().PutMainSetting(SettingKey::DBPath, c.dbPath);

            EXPECT_FALSE(Open());
            EXPECT_EQ(LogLines(),
                std::vector<std::string> {
                    "Unable to Open database Directory : " + Program().string() + "/" + c.dbPath });
            EXPECT_EQ(ConnectionFlags(), 0);
            EXPECT_EQ(OpenTableCount(), 0);
            // Starts as a made-up non-null value, so that the null below proves the call wrote to
            // it.
            hDBIDb db = reinterpret_cast<hDBIDb>(1);
            // After a refused open the call still returns true, but with a null handle; before the
            // first open and after a close it returns false. A caller must check the handle as
            // well as the result.
            EXPECT_TRUE(GetDatabaseHandle(db));
            EXPECT_EQ(db, nullptr);
            // The engine was shut down: a table cannot be opened behind the connection's back.
            EXPECT_NE(bde::DbiOpenDatabase(
                          "", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db),
                0);
            // No handle: the table open itself says so.
            EXPECT_EQ(OpenFamilyTable("_event.db"), nullptr);
            // Only the last line is looked at, since the refused directory has already logged its
            // own.
            EXPECT_EQ(LogLines().back(), "Error Opening Kinloom Database");
            // Ends the refused attempt, so that the next case begins without a connection.
            CloseFamilyDatabase();
        }
    }

    TEST_F(Connection, AMissingOrDamagedTableIsOneLineAndTheOthersOpen)
    {
        struct Case {
            const char *name;
            const char *file;
            FamilyTable table;
            const char *line;
        };
        const Case cases[] = {
            { "individuals missing", "_ind.db", FamilyTable::Individual,
                "Error opening File :  : Individual.db" },
            { "holidays missing", "_holiday.db", FamilyTable::Holiday,
                "Error opening File :  : Holday table" },
            { "events damaged", "_event.db", FamilyTable::Event, "Error opening File :  : Event Table" },
            { "name events empty file", "_nmevt.db", FamilyTable::NameEvent,
                "Error opening File :  : Name Event table" },
            { "families truncated", "_family.db", FamilyTable::Family,
                "Error opening File :  : Family Table" },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts from a whole database; otherwise the table spoiled by the case
            // before would be missing too and the count of 4 would not hold.
            std::filesystem::remove_all(Db());
            WriteDatabase(SmallDatabase());
            const auto path = Db() / c.file;
            const std::string name = c.name;
            // The words in the case's name choose the damage: "missing" removes the file,
            // "damaged" fills it with 4096 equal bytes, "empty" leaves no bytes. Any other name
            // cuts the file to 100 bytes, so a new case must be named with care.
            if (name.find("missing") != std::string::npos)
                std::filesystem::remove(path);
            else if (name.find("damaged") != std::string::npos)
                zztest::WriteFile(path, std::string(4096, '\x7f'));
            else if (name.find("empty") != std::string::npos)
                zztest::WriteFile(path, "");
            else
                std::filesystem::resize_file(path, 100);
            // Taken after the damage and compared after closing: neither step may repair, recreate
            // or otherwise change a table file.
            const auto before = TableFiles(Db());
            ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));

            // One bad table does not fail the open; it shows in its null cursor and its log line,
            // so users of a cursor must allow for null.
            EXPECT_TRUE(Open());
            EXPECT_EQ(LogLines(), std::vector<std::string> { c.line });
            EXPECT_EQ(SharedTableCursor(c.table), nullptr);
            EXPECT_EQ(OpenTableCount(), 4);
            CloseFamilyDatabase();
            EXPECT_EQ(TableFiles(Db()), before);
        }
    }

    TEST_F(Connection, CloseBeforeOpenDoesNothingAndCloseForgetsTheCursors)
    {
        // Closing succeeds with nothing open, so it may be called at any time, even twice in a row
        // as below.
        EXPECT_TRUE(CloseFamilyDatabase());
        hDBIDb db = nullptr;
        EXPECT_FALSE(GetDatabaseHandle(db));

        WriteDatabase(SmallDatabase());
        ASSERT_TRUE(Open());
        EXPECT_TRUE(CloseFamilyDatabase());
        EXPECT_FALSE(GetDatabaseHandle(db));
        EXPECT_EQ(OpenTableCount(), 0);
        EXPECT_TRUE(CloseFamilyDatabase());

        // A later open starts over.
        ASSERT_TRUE(Open());
        EXPECT_EQ(OpenTableCount(), 5);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(Connection, WithoutAnEngineNothingOpensAndNothingIsLogged)
    {
        WriteDatabase(SmallDatabase());
        // Takes the engine away after the tables are written, so the missing engine is the one
        // reason the open fails.
        SetEngineModule(nullptr);
        EXPECT_FALSE(Open());
        EXPECT_EQ(ConnectionFlags(), 0);
        EXPECT_EQ(OpenTableCount(), 0);
        EXPECT_TRUE(LogLines().empty());
        // The settings were read (and DBPath written) before the engine was asked.
        EXPECT_EQ(Settings().GetMainSetting(SettingKey::DBPath), "custom");
    }

} // namespace
} // namespace fdbtest
