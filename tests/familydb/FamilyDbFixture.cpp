/*
 * Sets up and clears away what the database tests share: the loaded engine, an open error log, a
 * settings file and tables written into a temporary program folder. A test writes its tables
 * first, then calls Open, and reads the log or the table bytes back from disk to judge the result.
 */
#include "FamilyDbFixture.h"

#include "app/settings/DatabaseFolder.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "res/NameTables.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <dlfcn.h>
#include <sstream>

namespace fdbtest {

void FamilyDbTest::SetUp()
{
    ASSERT_TRUE(zztest::UseLoadedEngine()) << dlerror();
    // Opened before any database, so that whatever opening one reports is caught.
    ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));
    NameTables names;
    LoadNameTables(names);
    m_settings = std::make_unique<SettingsFile>((Program() / "vkl.INI").string(), names.keys);
}

void FamilyDbTest::TearDown()
{
    // The database goes first, while the log can still take reports. Tests may have closed it
    // already, and some call TearDown and SetUp again midway; the folder and its files survive
    // that, but the log starts empty.
    CloseFamilyDatabase();
    ProcessErrorLog().Close();
}

void FamilyDbTest::WriteDatabase(const nlohmann::json &description, const std::string &dbPath)
{
    std::string error;
    // A fatal failure leaves only this helper, so a caller that must not go on has to check
    // HasFatalFailure.
    ASSERT_TRUE(kinloomdb::WriteDatabase(description, Db(dbPath).string(), error)) << error;
}

void FamilyDbTest::WriteTable(const std::filesystem::path &path,
    const std::vector<pxwriter::FieldSpec> &fields, const std::vector<pxwriter::Row> &rows,
    const pxwriter::TableOptions &options)
{
    std::string error;
    ASSERT_TRUE(pxwriter::PxTableWriter::WriteTable(path.string(), fields, rows, options, &error)) << error;
}

bool FamilyDbTest::Open() { return zztest::OpenProgramDatabase(*m_settings, Program()); }

std::vector<std::string> FamilyDbTest::LogLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(zztest::ReadFile(Program() / "vkllog.txt"));
    // The newline that ends the last report adds no empty entry, and an empty log gives no lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> FamilyDbTest::TableFiles(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        // Compares the last extension only, so "_ind.db.zznames" is left out.
        if (entry.path().extension() == ".db")
            files[entry.path().filename().string()] = zztest::ReadFile(entry.path());
    }
    return files;
}

nlohmann::json SmallDatabase()
{
    // Tests rely on these identifiers: nobody has 99, event 4 has no members, and events and
    // individuals are deliberately unsorted.
    return nlohmann::json::parse(R"({
      "events": [
        {"id": 4, "title": "beta", "type": "plain", "date": "2001-03-04", "repeat": "yearly"},
        {"id": 1, "title": "Annual dinner", "type": "people", "date": "1999-05-06", "repeat": "yearly",
         "notice": {"count": 2, "unit": "weeks"},
         "members": [{"individual": 2}, {"family": 7}, {"individual": 3}]},
        {"id": 3, "title": "ANNa", "type": "birthday", "date": "--07-08", "fallbackDate": "1980-01-01"},
        {"id": 2, "title": "Gamma", "type": "plain", "date": "2010-10-10", "repeat": "monthly"},
        {"id": 5, "title": "anniversary", "type": "anniversary", "date": "1990-12-24", "repeat": "yearly",
         "members": [{"individual": 99}]},
        {"id": 6, "title": "xAnn", "type": "plain", "date": "2020-02-29", "repeat": "once"}
      ],
      "individuals": [
        {"id": 3, "firstName": "Åsa", "lastName": "Öberg", "sex": "F", "birthDate": "1950-01-02"},
        {"id": 2, "firstName": "Nils", "lastName": "Holm", "sex": "M"}
      ],
      "families": [
        {"id": 7, "name": "Lind", "husbandId": 2},
        {"id": 8, "name": "Dahl"}
      ]
    })");
}

} // namespace fdbtest
