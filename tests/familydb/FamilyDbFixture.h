#pragma once

#include "app/settings/SettingsFile.h"
#include "tests/support/TempFolder.h"
#include "tools/pxwriter/PxTableWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fdbtest {

// A program folder in a temporary directory with a settings file, the process's error log in it
// and the real engine loaded. The connection is closed again after each test.
class FamilyDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path &Program() const { return m_folder.Path(); }
    std::filesystem::path Db(const std::string &dbPath = "custom") const { return Program() / dbPath; }
    SettingsFile &Settings() { return *m_settings; }

    // Writes a whole database with kinloomdb's writer, into Program()/dbPath.
    void WriteDatabase(const nlohmann::json &description, const std::string &dbPath = "custom");
    // Writes one table with pxlib.
    static void WriteTable(const std::filesystem::path &path, const std::vector<pxwriter::FieldSpec> &fields,
        const std::vector<pxwriter::Row> &rows, const pxwriter::TableOptions &options = {});

    // OpenFamilyDatabase for the program folder (as start-up passes it, with a trailing "/").
    bool Open();
    std::vector<std::string> LogLines() const;
    // The bytes of every table file (*.db) of a folder, by name.
    static std::map<std::string, std::string> TableFiles(const std::filesystem::path &folder);

private:
    zztest::TempFolder m_folder { "zzfamilydb" };
    std::unique_ptr<SettingsFile> m_settings;
};

// A description with a few events, people, families and links, used by several tests.
nlohmann::json SmallDatabase();

} // namespace fdbtest
