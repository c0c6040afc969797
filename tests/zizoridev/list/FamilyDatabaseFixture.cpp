#include "FamilyDatabaseFixture.h"

#include "app/settings/DatabaseFolder.h"
#include "app/settings/SettingsFile.h"
#include "familydb/EngineBinding.h"
#include "familydb/FamilyDatabase.h"
#include "res/NameTables.h"
#include "tests/support/RunProgram.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <dlfcn.h>

namespace {

// The engine library stays loaded for the whole test run, as it does for the program.
void *Engine()
{
    static void *module = dlopen(zztest::EngineLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    return module;
}

} // namespace

void FamilyDatabaseFixture::OpenDatabase(const nlohmann::json &events)
{
    ASSERT_NE(Engine(), nullptr) << zztest::EngineLibrary() << ": " << dlerror();
    SetEngineModule(Engine());
    m_folder = std::make_unique<zztest::TempFolder>("zz-todayslist");
    m_cwd = std::make_unique<zztest::CurrentDirectory>(m_folder->Path());

    std::string error;
    ASSERT_TRUE(kinloomdb::WriteDatabase(
        nlohmann::json { { "events", events } }, (*m_folder / "custom").string(), error))
        << error;
    zztest::WriteFile(*m_folder / "vkl.INI", "[Main]\r\nDBPath=custom\r\n");

    NameTables names;
    LoadNameTables(names);
    SettingsFile settings((*m_folder / "vkl.INI").string(), names.keys);
    ASSERT_TRUE(OpenFamilyDatabase(DatabaseFolder(settings, m_folder->Path().string() + "/")));
    m_open = true;
}

void FamilyDatabaseFixture::TearDown()
{
    if (m_open)
        CloseFamilyDatabase();
    m_open = false;
    m_cwd.reset();
    m_folder.reset();
}

std::string FamilyDatabaseFixture::ReadLog() const { return zztest::ReadFile(*m_folder / "vkllog.txt"); }
