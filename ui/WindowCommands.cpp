#include "WindowCommands.h"

#include "ButtonTables.h"
#include "ProgramLauncher.h"

#include "platform/StoredPath.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>

#include <sys/stat.h>

namespace {

bool IsRegularFile(const std::string &path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

WindowCommands::WindowCommands(WindowCommandHost host)
    : m_host(std::move(host))
{
}

std::string WindowCommands::FamilyTreeProgram() const
{
    std::string folder = m_host.programFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string name = LoadString(sid::FamilyTreeExe);
    std::replace(name.begin(), name.end(), '\\', '/');
    return folder + name;
}

std::vector<std::string> WindowCommands::CompanionCommand(int commandId) const
{
    std::string commandLine = m_host.launchExe ? m_host.launchExe() : std::string();
    if (commandLine.empty())
        commandLine = LoadString(commandId == command::StartStemvale ? sid::StemvaleExe : sid::CardloftExe);
    // An unquoted line is read as the family's platform reads it: the longest part before a
    // space that names an existing file is the program, spaces and all.
    if (commandLine.find_first_of("\"'") == std::string::npos) {
        for (std::size_t end = commandLine.size(); end != std::string::npos && end > 0;
             end = commandLine.rfind(' ', end - 1)) {
            const std::string program = PathFromStored(commandLine.substr(0, end));
            if (program.find(' ') == std::string::npos)
                break; // no space in it: the plain split below gives the same
            if (IsRegularFile(program)) {
                std::vector<std::string> words { program };
                for (std::string &word : ProgramLauncher::SplitCommandLine(commandLine.substr(end)))
                    words.push_back(std::move(word));
                return words;
            }
        }
    }
    std::vector<std::string> words = ProgramLauncher::SplitCommandLine(commandLine);
    // The setting may have been written on Windows ("C:\Valmor\Cardloft.exe"): its program is
    // a stored path, on a drive of the Wine prefix the program folder lies in, if any. Arguments
    // are the program's own business and stay as written.
    if (!words.empty())
        words.front() = PathFromStored(words.front(), WinePrefixOf(m_host.programFolder));
    return words;
}

void WindowCommands::Start(const std::vector<std::string> &words) const
{
    if (!m_host.startProgram)
        return;
    if (!m_host.startProgram(words) && m_host.logLine)
        m_host.logLine(
            "Unable to start " + (words.empty() ? std::string("a program: none is set") : words.front()));
}

bool WindowCommands::Run(int commandId)
{
    switch (commandId) {
    case command::StartFamilyTree:
        // The family-tree program must find its database free; this window ends whether or not
        // the program could be started, and its closing steps do not run.
        if (m_host.closeFamilyDatabase)
            m_host.closeFamilyDatabase();
        Start({ FamilyTreeProgram() });
        if (m_host.endDialog)
            m_host.endDialog();
        return true;
    case command::StartCardloft:
    case command::StartStemvale:
        Start(CompanionCommand(commandId));
        return true;
    case command::Help:
        if (m_host.showHelp)
            m_host.showHelp(static_cast<unsigned>(command::Help));
        return true;
    default:
        return false;
    }
}
