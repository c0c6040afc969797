// The date rules over a generated event table, beside a loop that only reads each record, so
// that the cost of the rules themselves can be read off the ratio.
#include "reminder/Calendar.h"
#include "reminder/DateRules.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Both the length of the generated table and the item count per scan, so the reported rate is in
// records per second: one scan adds 100,000 items, the 366-day run 36,600,000.
constexpr int TableSize = 100000;

const std::vector<EventRecord> &Table()
{
    // Built once, on the first call. Each benchmark calls Table() ahead of its timing loop, so
    // generating the records is not measured, and all of them scan the same records.
    static const std::vector<EventRecord> table = [] {
        std::mt19937 random(7);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        std::vector<EventRecord> records(TableSize);
        for (EventRecord &r : records) {
            r.EventId = pick(1, 1 << 30);
            r.RepeatKind = static_cast<int16_t>(pick(1, 10));
            // About one record in ten gets year 0. Days stop at 28 so that any month and year
            // drawn still make a real date.
            r.EventDate = TableDate(pick(0, 9) == 0 ? 0 : pick(1900, 2020), pick(1, 12), pick(1, 28));
            r.FallbackDate = TableDate(pick(0, 1) ? pick(1900, 2020) : 0, 1, 1);
            r.EndDate = TableDate(0, 0, 0);
            r.WeekDay = static_cast<int16_t>(pick(1, 7));
            r.WeekNumber = static_cast<int16_t>(pick(1, 5));
            // About half the records get a reminder of 1 to 14 units; the rest keep the reminder
            // fields as EventRecord starts them.
            if (pick(0, 1)) {
                r.RemindOn = 1;
                r.RemindUnit = static_cast<int16_t>(pick(1, 2));
                r.RemindCount = static_cast<int16_t>(pick(1, 14));
            }
            // Draws 0 and 3 both reach the default, so about half the records keep their initial
            // end rule and a quarter each get a duration or an end date.
            switch (pick(0, 3)) {
            case 1:
                r.EndKind = EndAfterDuration;
                r.EndUnit = static_cast<int16_t>(pick(1, 3));
                r.EndCount = static_cast<int16_t>(pick(1, 50));
                break;
            case 2:
                r.EndKind = EndAtDate;
                r.EndUnit = static_cast<int16_t>(pick(1, 3));
                r.EndDate = TableDate(pick(1990, 2040), pick(1, 12), pick(1, 28));
                break;
            default:
                break;
            }
        }
        return records;
    }();
    return table;
}

// Only reads each record: the floor that any scan of the table pays.
void TouchRecords(benchmark::State &state)
{
    const std::vector<EventRecord> &table = Table();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const EventRecord &r : table)
            sum += r.EventDate.Day() + r.RepeatKind;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * TableSize);
}
BENCHMARK(TouchRecords)->Unit(benchmark::kMillisecond);

// One scan: every record for one requested day.
void RulesForOneDay(benchmark::State &state)
{
    const std::vector<EventRecord> &table = Table();
    // Made before the timing loop, so only the calls of ApplyDateRules are timed.
    const ScanWindow window(TableDate(2024, 3, 15));
    OccurrenceEntries entries;
    for (auto _ : state) {
        int64_t found = 0;
        for (const EventRecord &r : table)
            found += ApplyDateRules(r, window, entries);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * TableSize);
}
BENCHMARK(RulesForOneDay)->Unit(benchmark::kMillisecond);

// Every record for every day of a leap year (366 scans).
void RulesForEveryDayOfAYear(benchmark::State &state)
{
    const std::vector<EventRecord> &table = Table();
    std::vector<ScanWindow> windows;
    // Prepares all the windows ahead of the timing. MonthLength gives 29 for February 2024, which
    // brings the list to 366.
    for (int32_t month = 1; month <= 12; ++month)
        for (int32_t day = 1; day <= MonthLength(1, month, 2024); ++day)
            windows.emplace_back(TableDate(2024, month, day));
    OccurrenceEntries entries;
    for (auto _ : state) {
        int64_t found = 0;
        for (const ScanWindow &window : windows)
            for (const EventRecord &r : table)
                found += ApplyDateRules(r, window, entries);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * TableSize * static_cast<int64_t>(windows.size()));
}
BENCHMARK(RulesForEveryDayOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
