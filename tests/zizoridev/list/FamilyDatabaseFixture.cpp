/*
 * Builds a family database in a temporary folder and opens it for the tests. OpenDatabase makes
 * that folder the current directory, opens the error log, writes the tables and hands over to
 * ReopenDatabase, which writes the settings file and connects through it. The m_open flag tells
 * ReopenDatabase and TearDown whether there is a connection to close.
 */
#include "FamilyDatabaseFixture.h"

#include "app/settings/DatabaseFolder.h"
#include "app/settings/SettingsFile.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/FamilyDatabase.h"
#include "res/NameTables.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

void FamilyDatabaseFixture::OpenDatabase(const nlohmann::json &events, bool settled)
{
    ASSERT_TRUE(zztest::UseLoadedEngine()) << zztest::EngineLibrary() << ": " << dlerror();
    m_folder = std::make_unique<zztest::TempFolder>("zz-todayslist");
    m_cwd = std::make_unique<zztest::CurrentDirectory>(m_folder->Path());
    OpenProcessErrorLog();

    std::string error;
    ASSERT_TRUE(kinloomdb::WriteDatabase(
        nlohmann::json { { "events", events } }, (*m_folder / "custom").string(), error))
        << error;
    if (settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ReopenDatabase("custom");
}

void FamilyDatabaseFixture::ReopenDatabase(const std::string &dbPath)
{
    if (m_open)
        CloseFamilyDatabase();
    // Cleared before the ASSERT below can return early, so that TearDown does not close a
    // connection that never opened.
    m_open = false;
    zztest::WriteFile(*m_folder / "vkl.INI", "[Main]\r\nDBPath=" + dbPath + "\r\n");
    NameTables names;
    LoadNameTables(names);
    SettingsFile settings((*m_folder / "vkl.INI").string(), names.keys);
    ASSERT_TRUE(zztest::OpenProgramDatabase(settings, m_folder->Path()));
    m_open = true;
}

void FamilyDatabaseFixture::TearDown()
{
    if (m_open)
        CloseFamilyDatabase();
    m_open = false;
    ProcessErrorLog().Close();
    // The folder is the current directory until here, so it is let go before the folder object
    // itself.
    m_cwd.reset();
    m_folder.reset();
}

std::string FamilyDatabaseFixture::ReadLog() const { return zztest::ReadFile(*m_folder / "vkllog.txt"); }
