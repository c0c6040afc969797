#pragma once

#include "reminder/TableDate.h"
#include "zizoridev/list/DaySpan.h"

#include <optional>
#include <string>
#include <vector>

// The terminal listing and the calendar export:
//   zizoridev --list [--date D | --from D] [--to D | --days N] [--details] [--json]
//   zizoridev --ics FILE|- [--from D] [--to D | --days N]
struct ListOptions {
    bool details = false;
    bool json = false;
    std::optional<TableDate> date; // none: today
    std::optional<TableDate> from; // a span starting there (or at --date, or today)
    std::optional<TableDate> to; // a span ending there
    std::optional<int> days; // a span of so many days
    std::optional<std::string> calendarFile; // --ics: the file to write, "-" for standard output
    std::optional<DaySpan> span; // the days of a span or an export, from SpanOfOptions

    // Whether the listing runs over a span of days (with a heading for each day) rather than
    // over the one day of --date as it always did.
    bool IsSpan() const { return from || to || days; }
};

// The window's run: `zizoridev [--notify] [--interactive]`.
struct WindowOptions {
    bool notify = false; // a desktop notification first, the window when asked for
    bool interactive = false; // started by the user: a day with nothing due says so
};

struct CommandLine {
    bool help = false; // --help: the help text on standard output, nothing else runs
    bool version = false; // --version: the name and version on standard output, nothing else runs
    bool listing = false; // false: the window, as without arguments; also true for --ics
    ListOptions options;
    WindowOptions window;
    std::string error; // not empty: a bad argument or date
};

// Reads the arguments in order, as GNU programs do: the first --help or --version ends the
// reading (what follows it is not looked at), and so does the first bad argument. "--date=DAY"
// is the same as "--date DAY".
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// The days a listing or an export covers, worked out from the options and today: a listing's
// span starts at --from, --date or today and ends at --to, after --days, or on its first day; an
// export runs from a year ago to five years ahead unless told otherwise (--days counts from its
// first day). A span that ends before it starts, runs past the year 9999 or is longer than
// DaySpan::MaxDays is refused with `error` set.
std::optional<DaySpan> SpanOfOptions(const ListOptions &options, const TableDate &today, std::string &error);

// The usage lines, and the whole help text (usage, options, exit status) of --help.
std::string UsageText();
std::string HelpText();
// What follows the line that says what was wrong with a command line.
std::string TryHelpText();
