#include "app/settings/SettingsFile.h"
#include "familydb/EngineBinding.h"
#include "familydb/ErrorLog.h"
#include "familydb/EventMembers.h"
#include "familydb/EventTableReader.h"
#include "familydb/FamilyDatabase.h"
#include "res/NameTables.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/GeneratedDatabases.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// One random database per size, written once and opened for the benchmark's run.
class BenchDatabase {
public:
    explicit BenchDatabase(int events)
    {
        kinloomdb::RandomCounts counts;
        counts.events = events;
        counts.individuals = events / 2;
        counts.families = events / 8;
        counts.links = events * 2;
        std::string error;
        m_ok = kinloomdb::WriteDatabase(
            kinloomdb::RandomDescription(counts), (m_folder / "custom").string(), error);
        NameTables names;
        LoadNameTables(names);
        m_settings = std::make_unique<SettingsFile>((m_folder / "vkl.INI").string(), names.keys);
    }

    bool Open()
    {
        return m_ok && zztest::UseLoadedEngine() && zztest::OpenProgramDatabase(*m_settings, m_folder.Path());
    }

private:
    zztest::TempFolder m_folder { "zzbench" };
    std::unique_ptr<SettingsFile> m_settings;
    bool m_ok = false;
};

BenchDatabase &Database(int events)
{
    static std::map<int, std::unique_ptr<BenchDatabase>> databases;
    auto &db = databases[events];
    if (!db)
        db = std::make_unique<BenchDatabase>(events);
    return *db;
}

// What the list builder does once per day: a fresh reader in title order, every row read.
void BM_ScanEventsInTitleOrder(benchmark::State &state)
{
    const int events = static_cast<int>(state.range(0));
    if (!Database(events).Open()) {
        state.SkipWithError("no database");
        return;
    }
    int64_t rows = 0;
    for (auto _ : state) {
        EventTableReader reader;
        reader.OrderByField(EventTableReader::kTitleField);
        EventRecord record;
        for (bool more = reader.ReadFirst(record); more; more = reader.ReadNext(record))
            ++rows;
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(rows);
    CloseFamilyDatabase();
}
BENCHMARK(BM_ScanEventsInTitleOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The wording's lookup of one event's members: three readers, a filter, a key search per member.
void BM_MembersOfEvent(benchmark::State &state)
{
    const int events = static_cast<int>(state.range(0));
    if (!Database(events).Open()) {
        state.SkipWithError("no database");
        return;
    }
    int32_t id = 0;
    for (auto _ : state) {
        id = id % events + 1;
        benchmark::DoNotOptimize(MembersOfEvent(id));
    }
    state.SetItemsProcessed(state.iterations());
    CloseFamilyDatabase();
}
BENCHMARK(BM_MembersOfEvent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The names of a day's rows, as the listing asks for them: every third event, looked up in one
// batch (range(1) 1) or event by event through the same kept readers (0).
void BM_MembersOfEach(benchmark::State &state)
{
    const int events = static_cast<int>(state.range(0));
    const bool batch = state.range(1) != 0;
    if (!Database(events).Open()) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= events; id += 3)
        ids.push_back(id);
    for (auto _ : state) {
        EventMembersLookup lookup;
        if (batch) {
            benchmark::DoNotOptimize(lookup.MembersOfEach(ids));
        } else {
            for (const int32_t id : ids)
                benchmark::DoNotOptimize(lookup.MembersOf(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    CloseFamilyDatabase();
}
BENCHMARK(BM_MembersOfEach)->Args({ 10000, 0 })->Args({ 10000, 1 })->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
