// The table readers over whatever table bytes the engine accepts, and over sound tables laid out
// otherwise than the program expects. A first input byte below 0x80 picks one of the five tables
// and the rest replaces that table's file in an otherwise sound database. From 0x80 on, the rest
// is read as triples (table, field, type): each gives a field of one of the five tables another
// type, and the changed tables are written afresh with a few rows. Every reader kind then does
// what the program does with the database.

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
#include "tools/pxwriter/PxTableWriter.h"
#include "tools/pxwriter/TypedRows.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

// The types a field may be given, with their sizes (for # the decimals).
constexpr struct {
    char type;
    int size;
} kTypes[]
    = { { 'A', 1 }, { 'A', 40 }, { 'A', 255 }, { 'D', 4 }, { 'S', 2 }, { 'I', 4 }, { '+', 4 }, { 'N', 8 },
          { '$', 8 }, { '@', 8 }, { 'T', 4 }, { 'L', 1 }, { '#', 2 }, { 'Y', 6 }, { 'M', 11 }, { 'B', 10 } };

// Writes the tables whose fields the triples change, four rows each.
void WriteChangedTables(const std::filesystem::path &folder, const uint8_t *data, size_t size)
{
    const std::array<const std::vector<pxwriter::FieldSpec> *, 5> sound
        = { &kinloomdb::EventFields(), &kinloomdb::FamilyFields(), &kinloomdb::IndividualFields(),
              &kinloomdb::NameEventFields(), &kinloomdb::HolidayFields() };
    std::array<std::vector<pxwriter::FieldSpec>, 5> fields;
    std::array<bool, 5> changed {};
    for (std::size_t t = 0; t < fields.size(); ++t)
        fields[t] = *sound[t];
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const std::size_t t = data[i] % fields.size();
        auto &table = fields[t];
        auto &field = table[data[i + 1] % table.size()];
        const auto &type = kTypes[data[i + 2] % std::size(kTypes)];
        field.type = type.type;
        field.size = type.size;
        changed[t] = true;
    }
    for (std::size_t t = 0; t < fields.size(); ++t) {
        if (!changed[t])
            continue;
        // A layout pxlib refuses (a record too wide) leaves the sound table in place.
        pxwriter::PxTableWriter::WriteTable(
            (folder / kTables[t]).string(), fields[t], pxwriter::RowsOfItsTypes(fields[t], 4), {});
    }
}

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
    if (size > 0 && data[0] < 0x80)
        zztest::WriteFile(custom / kTables[data[0] % kTables.size()],
            std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    else if (size > 0)
        WriteChangedTables(custom, data + 1, size - 1);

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
