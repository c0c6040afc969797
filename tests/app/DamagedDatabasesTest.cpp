#include "StagedProgramTest.h"

#include "tools/kinloomdb/KinloomDatabase.h"
#include "tools/pxwriter/PxTableWriter.h"
#include "tools/pxwriter/TypedRows.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The real program, start to end, on damaged family databases. In the sanitizer build this is the
// sanitized program and engine: a read past a value or a record shows there even when the
// release build happens to survive it, so the run must end cleanly and the sanitizers stay quiet.

namespace {

using pxwriter::FieldSpec;

struct Table {
    const char *file;
    const std::vector<FieldSpec> &fields;
};

const Table kTables[] = {
    { "_event.db", kinloomdb::EventFields() },
    { "_family.db", kinloomdb::FamilyFields() },
    { "_ind.db", kinloomdb::IndividualFields() },
    { "_nmevt.db", kinloomdb::NameEventFields() },
    { "_holiday.db", kinloomdb::HolidayFields() },
};

class DamagedDatabases : public StagedProgramTest {
protected:
    void SetUp() override
    {
        StagedProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    }

    // The sample database with one table replaced by `change` of it; then the listing with the
    // details, which reads every table the program reads.
    void ListWith(const std::string &what, const std::function<void(const std::filesystem::path &)> &change)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(stage.WriteSampleDatabase("1999-03-10"));
        for (const auto &entry : std::filesystem::directory_iterator(stage / "custom")) {
            if (entry.path().extension() == ".zzindex")
                std::filesystem::remove(entry.path());
        }
        change(stage / "custom");

        zztest::RunOptions options;
        options.setEnv = { { "QT_QPA_PLATFORM", "offscreen" }, { "LC_ALL", "en_US.UTF-8" } };
        options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
        options.timeout = std::chrono::seconds(60);
        const zztest::ProgramResult run
            = stage.Run("zizoridev", { "--list", "--date", "1999-03-10", "--details" }, options);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    }

    // Rewrites a table of the sample with field `index` of another type and four rows.
    static void WriteWithFieldAs(const std::filesystem::path &folder, const Table &table, std::size_t index,
        const FieldSpec &replacement)
    {
        std::vector<FieldSpec> fields = table.fields;
        fields[index] = replacement;
        fields[index].name = table.fields[index].name;
        std::string error;
        ASSERT_TRUE(pxwriter::PxTableWriter::WriteTable(
            (folder / table.file).string(), fields, pxwriter::RowsOfItsTypes(fields, 4), {}, &error))
            << error;
    }
};

} // namespace

// Each table with its identifier, its second field or its last field of another type: a number,
// a BCD, a long text, a logical.
TEST_F(DamagedDatabases, FieldsOfAnotherTypeInEachTable)
{
    const FieldSpec swaps[] = { { "", 'N', 8 }, { "", '#', 2 }, { "", 'A', 120 }, { "", 'L', 1 } };
    for (const Table &table : kTables) {
        for (const std::size_t index : { std::size_t { 0 }, std::size_t { 1 }, table.fields.size() - 1 }) {
            for (const FieldSpec &swap : swaps) {
                ListWith(std::string(table.file) + " field " + std::to_string(index + 1) + " as " + swap.type,
                    [&](const std::filesystem::path &folder) {
                        WriteWithFieldAs(folder, table, index, swap);
                    });
            }
        }
    }
}

// Each table cut short, or with a stretch of its blocks overwritten.
TEST_F(DamagedDatabases, TablesCutShortOrOverwritten)
{
    for (const Table &table : kTables) {
        ListWith(std::string(table.file) + " cut short", [&](const std::filesystem::path &folder) {
            const std::string bytes = zztest::ReadFile(folder / table.file);
            zztest::WriteFile(folder / table.file, bytes.substr(0, bytes.size() * 3 / 4));
        });
        ListWith(std::string(table.file) + " overwritten", [&](const std::filesystem::path &folder) {
            std::string bytes = zztest::ReadFile(folder / table.file);
            for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i)
                bytes[i] = static_cast<char>(i * 37);
            zztest::WriteFile(folder / table.file, bytes);
        });
    }
}
