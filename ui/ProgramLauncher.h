#pragma once

#include <optional>
#include <string>
#include <vector>

// What starting a program comes down to: the file run and its arguments.
struct LaunchPlan {
    std::string program;
    std::vector<std::string> arguments;
    // Run through wine from a program folder inside a Wine prefix: that prefix, for WINEPREFIX
    // (unless the environment names one already), so that the program runs where it lives.
    std::string winePrefix = {};

    bool operator==(const LaunchPlan &) const = default;
};

// Starts the programs of the family (Kinloom, Cardloft, Stemvale) in processes of their own,
// detached and never waited for, never through a shell. A bare name is looked for as the
// family's own platform would: a ".exe" name first in the program folder, then on the search
// path; any other bare name on the search path only. The family programs are Windows programs:
// a file that is a Windows executable (it starts with "MZ") is started through `wine` when wine
// is on the search path, any other file as it is.
class ProgramLauncher {
public:
    // programFolder: with or without a trailing "/"; searchPath: folders separated by ":" (PATH).
    ProgramLauncher(std::string programFolder, std::string searchPath);
    // The launcher of programFolder with this process's search path (PATH, else the usual
    // folders).
    static ProgramLauncher WithProcessSearchPath(std::string programFolder);

    // The words of a command line, split as a shell splits words (quotes group, no expansion).
    static std::vector<std::string> SplitCommandLine(const std::string &commandLine);

    // What Start would run for these words (program first); nothing when there is no program
    // to run (no words, or a bare name found nowhere).
    std::optional<LaunchPlan> Plan(const std::vector<std::string> &words) const;
    // Starts the program; false when it could not be started (nothing else happens then).
    bool Start(const std::vector<std::string> &words) const;

private:
    std::optional<std::string> Find(const std::string &name) const;

    std::string m_programFolder;
    std::vector<std::string> m_searchFolders;
};
