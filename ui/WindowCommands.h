#pragma once

#include <functional>
#include <string>
#include <vector>

// The main window's commands that start programs and open help: start the family-tree program
// (10082), the companion program of the button set (10084 Cardloft, 10086 Stemvale) and help
// (10085). Exit (10083) runs the window's own closing steps and is not handled here.
//
// Everything a command touches comes in through the host, so that each part can be stood in for.
struct WindowCommandHost {
    std::string programFolder; //!< the executable's folder
    std::function<std::string()> launchExe; //!< the setting "LaunchExe"
    std::function<void()> closeFamilyDatabase;
    std::function<bool(const std::vector<std::string> &words)> startProgram; //!< detached; false: not started
    std::function<void(unsigned context)> showHelp;
    std::function<void()> endDialog; //!< ends the window with OK, without its closing steps
    std::function<void(const std::string &line)> logLine = {}; //!< one line of the error log
};

class WindowCommands {
public:
    explicit WindowCommands(WindowCommandHost host);

    // Runs the command; false for a command that is not one of these (the window handles it).
    // A program that could not be started leaves one line in the log.
    bool Run(int commandId);

    // The family-tree program's path: the program folder (without its last "/") and text 10042,
    // whose backslash reads as "/" here.
    std::string FamilyTreeProgram() const;
    // The words the third button runs: "LaunchExe" when set (its program read as a stored path:
    // "\" is "/", a drive is the root), else the set's own program. An unquoted "LaunchExe"
    // with spaces ("C:\Program Files\Cardloft\Cardloft.exe /new") names as its program the
    // longest part before a space that is an existing file, as the family's own platform reads
    // such a line; the rest are the arguments.
    std::vector<std::string> CompanionCommand(int commandId) const;

private:
    void Start(const std::vector<std::string> &words) const;

    WindowCommandHost m_host;
};
