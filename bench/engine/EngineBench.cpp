// Walking a 100,000-row event table through the engine, through pxlib's own record loop, and
// in one plain pass over the file's bytes; key lookups beside a linear scan; clones of a small
// and a large table.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "idapi32.h"
#include "tests/support/TestEngine.h"
#include "tools/kinloomdb/KinloomDatabase.h"
#include "tools/pxwriter/PxLib.h"
#include "tools/pxwriter/PxTableWriter.h"

namespace {

// The engine's entry points, looked up by name in the loaded module. Members are initialised in
// the order they are declared, so `module` has to stay above the FN lines: each of them calls Sym,
// which reads it. A name that cannot be found ends the process with status 1, so no caller has to
// check a pointer.
struct Api {
// Declares a pointer member named after the function and fills it in one go: FN(DbiExit) becomes a
// member DbiExit whose value is Sym("DbiExit"). The `::` picks the header's global declaration,
// from which the pointer takes its type, rather than the member being declared.
#define FN(name) decltype(&::name) name = reinterpret_cast<decltype(&::name)>(Sym(#name));
    void *module = zztest::LoadedEngine();
    void *Sym(const char *name)
    {
        // Without a module every lookup yields null, so the failure shows up as the first FN
        // entry, DbiInitFn, being reported missing.
        void *p = module ? dlsym(module, name) : nullptr;
        if (!p) {
            std::fprintf(stderr, "engine function %s missing\n", name);
            std::exit(1);
        }
        return p;
    }
    FN(DbiInitFn)
    FN(DbiExit)
    FN(DbiOpenDatabase)
    FN(DbiSetDirectory)
    FN(DbiOpenTable)
    FN(DbiCloneCursor)
    FN(DbiCloseCursor)
    FN(DbiGetCursorProps)
    FN(DbiGetFieldDescs)
    FN(DbiGetNextRecord)
    FN(DbiGetField)
    FN(DbiSetToBegin)
    FN(DbiInitRecord)
    FN(DbiPutField)
    FN(DbiSetToKey)
#undef FN
};

const Api &Dbi()
{
    // Resolved on the first call and then kept, so the timed loops pay for no symbol lookups.
    static const Api api;
    return api;
}

constexpr int kRows = 100000;

// The event table's layout, as the family-database tool writes it.
const std::vector<pxwriter::FieldSpec> &kEventFields = kinloomdb::EventFields();

// Owns a temporary folder with both tables in it: the constructor writes them and the destructor
// removes the folder with everything inside.
struct Fixture {
    std::string folder;
    std::string eventTable = "_event.db"; // 100,000 rows, keyed on EventId
    std::string smallTable = "small.db"; // 10 rows, same layout

    Fixture()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the folder's
        // name is taken from `pattern` only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zzbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::exit(1);
        folder = pattern;
        Write(folder + "/" + eventTable, kRows);
        Write(folder + "/" + smallTable, 10);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    static void Write(const std::string &path, int rows)
    {
        pxwriter::PxTableWriter writer;
        pxwriter::TableOptions options;
        // Makes the first field, the event id, the table's key; KeyLookup searches on it.
        options.keyFields = 1;
        if (!writer.Create(path, kEventFields, options)) {
            std::fprintf(stderr, "%s\n", writer.Error().c_str());
            std::exit(1);
        }
        // Each table starts from the same seed, so the ten rows of the small table equal the first
        // ten of the large one.
        std::mt19937 random(42);
        for (int i = 0; i < rows; ++i) {
            pxwriter::Row row(kEventFields.size());
            // Ids are the odd numbers 1, 3, 5 up to 199,999, appended in ascending key order.
            // LookupIds draws from the same formula, so the two must change together.
            row[0] = int64_t { 2 * i + 1 };
            row[1] = pxwriter::Bytes { "Birthday of person number " + std::to_string(random() % 100000) };
            row[2] = int64_t { 138 };
            row[3] = int64_t { 700000 + static_cast<int>(random() % 30000) };
            row[4] = pxwriter::Bytes { std::string(static_cast<std::size_t>(random() % 200), 'n') };
            row[5] = true;
            row[6] = i % 2 == 0;
            // Fields that are not dates get small values that vary by row: field 10 of row 8 holds
            // 10 + 1 = 11. A date in row 367 is 730000 + 2.
            for (std::size_t f = 7; f < 20; ++f) {
                if (kEventFields[f].type != 'D')
                    row[f] = int64_t { static_cast<int64_t>(f) + i % 7 };
                else if (i % 3 != 0)
                    row[f] = int64_t { 730000 + i % 365 }; // every third date blank
            }
            row[20] = int64_t { i };
            if (!writer.Append(row)) {
                std::fprintf(stderr, "%s\n", writer.Error().c_str());
                std::exit(1);
            }
        }
        writer.Finish();
    }
};

const Fixture &Tables()
{
    // Written on first use and removed at normal program exit. The benchmarks touch it before
    // their timing loops, so that creating the files is not measured.
    static const Fixture fixture;
    return fixture;
}

// One engine session from DbiInitFn to DbiExit. The directory is set on the database handle, which
// is why Open can take a bare file name. Cursors returned by Open are not closed one by one; they
// last until the session ends, so none may be used after its Session is gone.
struct Session {
    hDBIDb db = nullptr;
    Session()
    {
        Dbi().DbiInitFn(DBI_INTERFACE_VERSION, nullptr);
        Dbi().DbiOpenDatabase("", nullptr, dbiREADWRITE, dbiOPENSHARED, nullptr, 0, nullptr, nullptr, &db);
        Dbi().DbiSetDirectory(db, Tables().folder.c_str());
    }
    ~Session() { Dbi().DbiExit(); }
    hDBICur Open(const std::string &name) const
    {
        hDBICur cur = nullptr;
        // xltFIELD asks the engine to translate field values to native types, which lets the
        // lookups read the id straight into an int32_t. A table that does not open ends the
        // process, so the returned cursor needs no check.
        if (Dbi().DbiOpenTable(db, name.c_str(), nullptr, nullptr, nullptr, 0, dbiREADWRITE, dbiOPENSHARED,
                xltFIELD, 0, nullptr, &cur)
            != DBIERR_NONE)
            std::exit(1);
        return cur;
    }
};

// A fresh engine session each time, so that the file is read and checked again.
void EngineOpenAndWalk(benchmark::State &state)
{
    // Reading the name here has the tables written before the loop; otherwise the first iteration
    // would include creating them.
    const std::string table = Tables().eventTable;
    for (auto _ : state) {
        // Constructed and destroyed within the iteration, so the time covers starting and ending
        // the engine as well as the walk.
        Session s;
        hDBICur cur = s.Open(table);
        CURProps props;
        Dbi().DbiGetCursorProps(cur, &props);
        std::vector<FLDDesc> descs(props.iFields);
        Dbi().DbiGetFieldDescs(cur, descs.data());
        std::vector<uint8_t> record(props.iRecBufSize);
        uint8_t value[300];
        uint64_t sum = 0;
        int rows = 0;
        while (Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
            // The engine numbers fields from 1, hence the inclusive upper bound.
            for (uint16_t f = 1; f <= props.iFields; ++f) {
                DBIBool blank = 0;
                Dbi().DbiGetField(cur, f, record.data(), value, &blank);
                sum += value[0] + blank;
            }
            ++rows;
        }
        // The walk stops at the end of the table and on an error alike; the count tells a full
        // pass from one cut short.
        if (rows != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The walk alone, on a table already open: what each row and field costs.
void EngineWalkOpenTable(benchmark::State &state)
{
    Session s;
    hDBICur cur = s.Open(Tables().eventTable);
    CURProps props;
    Dbi().DbiGetCursorProps(cur, &props);
    std::vector<uint8_t> record(props.iRecBufSize);
    uint8_t value[300];
    for (auto _ : state) {
        // Puts the cursor before the first record. Without it, each iteration after the first
        // would start at the end of the table and read nothing.
        Dbi().DbiSetToBegin(cur);
        uint64_t sum = 0;
        while (Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
            for (uint16_t f = 1; f <= props.iFields; ++f) {
                DBIBool blank = 0;
                Dbi().DbiGetField(cur, f, record.data(), value, &blank);
                sum += value[0] + blank;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PxlibOpenAndWalk(benchmark::State &state)
{
    const std::string path = Tables().folder + "/" + Tables().eventTable;
    // Library start-up and shutdown stay outside the loop; opening, walking and closing the
    // document are timed.
    PX_boot();
    for (auto _ : state) {
        pxdoc_t *doc = PX_new();
        if (PX_open_file(doc, path.c_str()) < 0) {
            state.SkipWithError("pxlib cannot open the table");
            break;
        }
        const int n = PX_get_num_records(doc);
        const int nfields = PX_get_num_fields(doc);
        pxfield_t *fields = PX_get_fields(doc);
        std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
        uint64_t sum = 0;
        for (int r = 0; r < n; ++r) {
            if (!PX_get_record(doc, r, record.data()))
                continue;
            char *data = record.data();
            for (int f = 0; f < nfields; ++f) {
                const int len = fields[f].px_flen;
                switch (fields[f].px_ftype) {
                case pxfAlpha: {
                    char *text = nullptr;
                    // pxlib hands back an allocated copy of the text, released below through the
                    // document's own free function. That allocation for each filled text field is
                    // part of the measured cost.
                    if (PX_get_data_alpha(doc, data, len, &text) > 0 && text) {
                        sum += static_cast<uint8_t>(text[0]);
                        doc->free(doc, text);
                    }
                    break;
                }
                case pxfShort: {
                    short v = 0;
                    PX_get_data_short(doc, data, len, &v);
                    sum += static_cast<uint64_t>(v);
                    break;
                }
                case pxfLogical: {
                    char v = 0;
                    PX_get_data_byte(doc, data, len, &v);
                    sum += static_cast<uint64_t>(v);
                    break;
                }
                // Takes any type without a case of its own, dates among them, which Paradox stores
                // as day numbers.
                default: {
                    long v = 0;
                    PX_get_data_long(doc, data, len, &v);
                    sum += static_cast<uint64_t>(v);
                    break;
                }
                }
                // The fields of a record lie back to back, so the next one starts `len` bytes on.
                // The breaks above leave only the switch, so this step runs for each field
                // whatever its type.
                data += len;
            }
        }
        PX_close(doc);
        PX_delete(doc);
        benchmark::DoNotOptimize(sum);
    }
    PX_shutdown();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads the whole file and touches every byte once: the floor for any reader.
void PlainPassOverTheFile(benchmark::State &state)
{
    const std::string path = Tables().folder + "/" + Tables().eventTable;
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        // The offset at the end of the file is its size. pread takes its own offset, so there is
        // no need to seek back before reading.
        std::vector<uint8_t> bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
        pread(fd, bytes.data(), bytes.size(), 0);
        close(fd);
        // Eight bytes at a time, so that the pass is limited by memory, not by the loop.
        uint64_t sum = 0;
        std::size_t i = 0;
        // Stops when fewer than eight bytes are left and leaves them to the loop below: for 20
        // bytes it takes two words, and bytes 16 to 19 are added singly.
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t word;
            // Copying the word avoids reading a byte buffer through a uint64_t pointer, which the
            // aliasing rules forbid.
            std::memcpy(&word, bytes.data() + i, 8);
            sum ^= word;
        }
        for (; i < bytes.size(); ++i)
            sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
    // Counted in rows, though the loop sees only bytes, so that the rate compares directly with
    // the walks above.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Draws row numbers 0 to 99,999 and turns them into stored ids, 0 into 1 and 99,999 into 199,999,
// so each id exists in the large table. Repeats are possible. The seed is fixed, so a shorter list
// is the beginning of a longer one: the linear scan's 50 ids are the first 50 of the key lookup's.
std::vector<int32_t> LookupIds(std::size_t count)
{
    std::mt19937 random(7);
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(static_cast<int32_t>(2 * (random() % kRows) + 1));
    return ids;
}

// 10,000 identifiers found by key (DbiInitRecord, DbiPutField, DbiSetToKey, DbiGetNextRecord).
void KeyLookup(benchmark::State &state)
{
    Session s;
    hDBICur cur = s.Open(Tables().eventTable);
    CURProps props;
    Dbi().DbiGetCursorProps(cur, &props);
    std::vector<uint8_t> key(props.iRecBufSize), record(props.iRecBufSize);
    const std::vector<int32_t> ids = LookupIds(10000);
    for (auto _ : state) {
        for (const int32_t id : ids) {
            // Resets the whole key buffer before the id goes into field 1, so nothing of the
            // previous search is carried over.
            Dbi().DbiInitRecord(cur, key.data());
            Dbi().DbiPutField(cur, 1, key.data(), &id);
            // The search only positions the cursor; DbiGetNextRecord then fetches the row, so a
            // lookup includes reading its record. The first 0 says that the buffer is laid out as
            // a record, not as a ready-made key. Since all the ids exist, a failure of either call
            // ends the benchmark with an error.
            if (Dbi().DbiSetToKey(cur, keySEARCHEQ, 0, 0, 0, key.data()) != DBIERR_NONE
                || Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) != DBIERR_NONE) {
                state.SkipWithError("a key was not found");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

// The same identifiers found by reading from the start until the field matches.
void LinearScanLookup(benchmark::State &state)
{
    Session s;
    hDBICur cur = s.Open(Tables().eventTable);
    CURProps props;
    Dbi().DbiGetCursorProps(cur, &props);
    std::vector<uint8_t> record(props.iRecBufSize);
    const std::vector<int32_t> ids = LookupIds(50); // each scan reads half the table on average
    for (auto _ : state) {
        for (const int32_t id : ids) {
            Dbi().DbiSetToBegin(cur);
            // No id is negative, so -1 makes sure that at least one record is read. Looking for id
            // 5 reads the rows with ids 1, 3 and 5 and stops there.
            int32_t value = -1;
            while (
                value != id && Dbi().DbiGetNextRecord(cur, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE)
                Dbi().DbiGetField(cur, 1, record.data(), &value, nullptr);
        }
    }
    // Items are lookups here as in KeyLookup, so the two rates can be compared although the lists
    // differ in length.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

// Opens the table once and times only the pair of clone and close, so running it on 10 and on
// 100,000 rows shows whether a clone's cost grows with the table. Closing within the iteration
// keeps clones from piling up in the session.
void Clone(benchmark::State &state, const std::string &table)
{
    Session s;
    hDBICur cur = s.Open(table);
    for (auto _ : state) {
        hDBICur clone = nullptr;
        Dbi().DbiCloneCursor(cur, 0, 0, &clone);
        Dbi().DbiCloseCursor(&clone);
    }
}

// BENCHMARK registers a function that takes only the state, so each table gets a wrapper of its
// own.
void CloneSmallTable(benchmark::State &state) { Clone(state, Tables().smallTable); }

void CloneLargeTable(benchmark::State &state) { Clone(state, Tables().eventTable); }

} // namespace

// Registration happens before main and only records the functions; no engine is loaded and no
// table written until a benchmark runs.
BENCHMARK(EngineOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineWalkOpenTable)->Unit(benchmark::kMillisecond);
BENCHMARK(PxlibOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPassOverTheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearScanLookup)->Unit(benchmark::kMillisecond);
// With no unit given, the clone times are reported in nanoseconds, the library's default.
BENCHMARK(CloneSmallTable);
BENCHMARK(CloneLargeTable);

BENCHMARK_MAIN();
