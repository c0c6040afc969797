// kinloomdb: writes Kinloom family databases as real Paradox tables (from a JSON description,
// the sample, or at random) and dumps any Paradox table through the engine.

#include "GeneratedDatabases.h"
#include "KinloomDatabase.h"
#include "TableDump.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage = R"(usage:
  kinloomdb write DESC.json DIR
      writes the five tables of the database described in DESC.json into DIR
  kinloomdb sample [--date YYYY-MM-DD] DIR
      writes the sample database, whose events fall on or near the day (default today)
  kinloomdb random --events N --individuals N --families N --links N [--seed S] DIR
      writes a random database for benchmarks
  kinloomdb dump [--engine PATH] TABLE.db
      prints a Paradox table through the engine library (default: libidapi32.so beside
      kinloomdb, else the one of this build)
  kinloomdb --help
The JSON description is documented in tools/kinloomdb/README.md.
)";

// Returns 2 for a wrong command line, so a command can end with `return Usage(...)`. Work that
// fails returns 1, and success 0.
int Usage(const std::string &problem)
{
    std::cerr << "kinloomdb: " << problem << "\n" << kUsage;
    return 2;
}

// Accepts a text only if all of it is one number within low..high. stoll stops at the first
// character that doesn't fit, so "12x" leaves `used` at 2 against a size of 3 and is refused.
// Empty, non-numeric or overflowing text throws and gives false too. `out` may have been changed
// even when the result is false.
bool ParseCount(const std::string &text, long long low, long long high, long long &out)
{
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out >= low && out <= high;
    } catch (const std::exception &) {
        return false;
    }
}

// The local calendar day, not the UTC one. struct tm counts years from 1900 and months from 0,
// hence the two offsets.
std::chrono::year_month_day Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return std::chrono::year_month_day { std::chrono::year { local.tm_year + 1900 },
        std::chrono::month { static_cast<unsigned>(local.tm_mon + 1) },
        std::chrono::day { static_cast<unsigned>(local.tm_mday) } };
}

// The last step of both `write` and `sample`. WriteDatabase fails in two ways, false for a file it
// cannot write and an exception for a bad description, and both end as a message and exit code 1.
int Write(const nlohmann::json &description, const std::string &folder)
{
    try {
        std::string error;
        if (!kinloomdb::WriteDatabase(description, folder, error)) {
            std::cerr << "kinloomdb: " << error << "\n";
            return 1;
        }
    } catch (const std::exception &error) {
        // DescriptionError names the place; anything else is still a bad description.
        std::cerr << "kinloomdb: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

// Looks beside the running executable first, found through Linux's /proc link, so the result
// doesn't depend on the current folder. If the link can't be read or no library lies there, the
// choice made at build time applies.
std::string DefaultEngine()
{
    std::error_code error;
    // The error_code overload reports a failure in `error` instead of throwing, which leads on to
    // the build's default.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / "libidapi32.so";
        if (std::filesystem::exists(beside))
            return beside.string();
    }
#ifdef ZZ_ENGINE_PATH
    return ZZ_ENGINE_PATH;
#else
    return "libidapi32.so";
#endif
}

int CommandWrite(const std::vector<std::string> &args)
{
    if (args.size() != 2)
        return Usage("write takes DESC.json and DIR");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "kinloomdb: cannot read " << args[0] << "\n";
        return 1;
    }
    // Parsing finishes before Write is called, so a malformed file ends the command before
    // anything is written to DIR.
    nlohmann::json description;
    try {
        description = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception &error) {
        std::cerr << "kinloomdb: " << args[0] << ": " << error.what() << "\n";
        return 1;
    }
    return Write(description, args[1]);
}

// Arguments may come in either order, and a repeated --date replaces the earlier one. A --date
// with no value after it falls through to the "unexpected argument" message.
int CommandSample(const std::vector<std::string> &args)
{
    std::chrono::year_month_day day = Today();
    std::string folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--date" && i + 1 < args.size()) {
            int y = 0;
            unsigned m = 0;
            unsigned d = 0;
            char tail = 0;
            const std::string &text = args[++i];
            // The trailing %c matches only when something follows the day, so exactly three
            // conversions means a complete date: "2024-05-01x" gives 4 and "2024-05" gives 2, and
            // both are refused.
            if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3)
                return Usage("--date takes YYYY-MM-DD");
            day = std::chrono::year_month_day { std::chrono::year { y }, std::chrono::month { m },
                std::chrono::day { d } };
            // sscanf checks only the shape; ok() refuses days such as 2023-02-29, and the year
            // must lie in 100..9899.
            if (!day.ok() || y < 100 || y > 9899)
                return Usage("no such date: " + text);
        } else if (folder.empty() && !args[i].starts_with("--")) {
            folder = args[i];
        } else {
            return Usage("unexpected argument " + args[i]);
        }
    }
    if (folder.empty())
        return Usage("sample takes DIR");
    return Write(kinloomdb::SampleDescription(day), folder);
}

int CommandRandom(const std::vector<std::string> &args)
{
    // An option left out keeps the value RandomCounts starts with.
    kinloomdb::RandomCounts counts;
    std::string folder;
    constexpr long long kMost = 1000000;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        long long n = 0;
        if (arg.starts_with("--") && i + 1 < args.size()) {
            const bool seed = arg == "--seed";
            // The limits make the casts below lossless: a count is at most 1000000 and fits an
            // int, and a seed may use the full 32 bits, up to 4294967295. The value is checked
            // before the option's name, so "--foo bar" is reported as lacking a number, not as
            // unknown.
            if (!ParseCount(args[i + 1], 0, seed ? 4294967295LL : kMost, n))
                return Usage(arg + " takes a number");
            // Steps over the value, which would otherwise be taken for DIR on the next round.
            ++i;
            if (arg == "--events")
                counts.events = static_cast<int>(n);
            else if (arg == "--individuals")
                counts.individuals = static_cast<int>(n);
            else if (arg == "--families")
                counts.families = static_cast<int>(n);
            else if (arg == "--links")
                counts.links = static_cast<int>(n);
            else if (seed)
                counts.seed = static_cast<uint32_t>(n);
            else
                return Usage("unknown option " + arg);
        } else if (folder.empty() && !arg.starts_with("--")) {
            folder = arg;
        } else {
            return Usage("unexpected argument " + arg);
        }
    }
    if (folder.empty())
        return Usage("random takes DIR");
    std::string error;
    if (!kinloomdb::WriteRandomDatabase(counts, folder, error)) {
        std::cerr << "kinloomdb: " << error << "\n";
        return 1;
    }
    return 0;
}

int CommandDump(const std::vector<std::string> &args)
{
    std::string engine;
    std::string table;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The last --engine wins, while a second table name is refused.
        if (args[i] == "--engine" && i + 1 < args.size())
            engine = args[++i];
        else if (table.empty() && !args[i].starts_with("--"))
            table = args[i];
        else
            return Usage("unexpected argument " + args[i]);
    }
    if (table.empty())
        return Usage("dump takes TABLE.db");
    std::string error;
    // DefaultEngine is consulted only when no engine path was given.
    if (!kinloomdb::DumpTable(engine.empty() ? DefaultEngine() : engine, table, std::cout, error)) {
        std::cerr << "kinloomdb: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty())
        return Usage("no command");
    const std::string command = all[0];
    // The command word is dropped, so each command counts its own arguments from 0. Help is
    // recognised only as the first word.
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "write")
        return CommandWrite(args);
    if (command == "sample")
        return CommandSample(args);
    if (command == "random")
        return CommandRandom(args);
    if (command == "dump")
        return CommandDump(args);
    return Usage("unknown command " + command);
}
