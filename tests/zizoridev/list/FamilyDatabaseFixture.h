#pragma once

#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A family database written by kinloomdb into a temporary program folder, opened through the
// real engine library as start-up opens it. The current directory is the folder while the
// fixture lives, so the error log and the engine's private folder land in it.
class FamilyDatabaseFixture : public ::testing::Test {
protected:
    // Writes the database described by `events` (the kinloomdb "events" list) and opens it;
    // `settled`: only once its files are old enough for the engine to tell a later change by
    // their identity (as a family's database is, but one written a moment ago is not).
    void OpenDatabase(const nlohmann::json &events, bool settled = false);
    // Closes the connection and opens the database in the program folder's `dbPath` instead.
    void ReopenDatabase(const std::string &dbPath);
    void TearDown() override;

    std::string ReadLog() const;

    std::unique_ptr<zztest::TempFolder> m_folder;
    std::unique_ptr<zztest::CurrentDirectory> m_cwd;
    bool m_open = false;
};
