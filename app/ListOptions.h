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
    bool listing = false; // false: the window, as without arguments
    ListOptions options;
    std::string error; // not empty: a bad argument or date
};

CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// The one-line usage message for a bad command line.
std::string UsageText();
