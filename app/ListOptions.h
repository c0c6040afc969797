#pragma once

#include "reminder/TableDate.h"

#include <optional>
#include <string>
#include <vector>

// The terminal listing: `zizoridev --list [--date YYYY-MM-DD] [--details]`.
struct ListOptions {
    bool details = false;
    std::optional<TableDate> date; // none: today
};

struct CommandLine {
    bool help = false; // --help: the help text on standard output, nothing else runs
    bool version = false; // --version: the name and version on standard output, nothing else runs
    bool listing = false; // false: the window, as without arguments
    ListOptions options;
    std::string error; // not empty: a bad argument or date
};

// Reads the arguments in order, as GNU programs do: the first --help or --version ends the
// reading (what follows it is not looked at), and so does the first bad argument. "--date=DAY"
// is the same as "--date DAY".
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// The usage lines, and the whole help text (usage, options, exit status) of --help.
std::string UsageText();
std::string HelpText();
// What follows the line that says what was wrong with a command line.
std::string TryHelpText();
