// The table readers over whatever table bytes the engine accepts: the first input byte picks one
// of the five tables, the rest replaces that table's file in an otherwise sound database, and
// every reader kind then does what the program does with it.

#include "app/settings/SettingsFile.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/EventMembers.h"
#include "familydb/EventTableReader.h"
#include "familydb/FamilyDatabase.h"
#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameEventTableReader.h"
#include "res/NameTables.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/GeneratedDatabases.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::array<const char *, 5> kTables
    = { "_event.db", "_family.db", "_ind.db", "_nmevt.db", "_holiday.db" };

struct Setup {
    Setup()
    {
        if (!zztest::UseLoadedEngine())
            std::abort();
        std::string error;
        using namespace std::chrono;
        if (!kinloomdb::WriteDatabase(kinloomdb::SampleDescription(year { 2024 } / February / day { 29 }),
                (folder / "custom").string(), error))
            std::abort();
        for (std::size_t i = 0; i < kTables.size(); ++i)
            pristine[i] = zztest::ReadFile(folder / "custom" / kTables[i]);
        ProcessErrorLog().Open((folder / "vkllog.txt").string());
        NameTables names;
        LoadNameTables(names);
        settings = std::make_unique<SettingsFile>((folder / "vkl.INI").string(), names.keys);
    }

    zztest::TempFolder folder { "zzfuzzdb" };
    std::array<std::string, 5> pristine;
    std::unique_ptr<SettingsFile> settings;
};

// Walks at most a bounded number of rows: a reader must end, not only not crash.
template <typename Reader, typename Record> void Walk(Reader &reader, Record &record)
{
    int rows = 0;
    for (bool more = reader.ReadFirst(record); more && rows < 100000; more = reader.ReadNext(record))
        ++rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const auto custom = setup.folder / "custom";
    for (std::size_t i = 0; i < kTables.size(); ++i) {
        zztest::WriteFile(custom / kTables[i], setup.pristine[i]);
        std::filesystem::remove(custom / (std::string(kTables[i]) + ".zzindex"));
    }
    if (size > 0)
        zztest::WriteFile(custom / kTables[data[0] % kTables.size()],
            std::string(reinterpret_cast<const char *>(data + 1), size - 1));

    zztest::OpenProgramDatabase(*setup.settings, setup.folder.Path());
    {
        EventTableReader events;
        events.OrderByField(EventTableReader::kTitleField);
        EventRecord event;
        Walk(events, event);
        events.FilterEquals(EventTableReader::kTitleField, "an", canEQ);
        Walk(events, event);
        events.ClearFilter();

        NameEventTableReader links;
        NameEventRecord link;
        Walk(links, link);
        IndividualTableReader people;
        IndividualRecord person;
        person.IndividualId = 1;
        people.FindById(person);
        FamilyTableReader families;
        FamilyRecord family;
        family.FamilyId = 1;
        families.FindById(family);
    }
    for (int32_t id = 1; id <= 4; ++id)
        MembersOfEvent(id);
    CloseFamilyDatabase();
    return 0;
}
