#include "WindowCommands.h"

#include "ButtonTables.h"
#include "ProgramLauncher.h"

#include "platform/StoredPath.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>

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
    std::vector<std::string> words = ProgramLauncher::SplitCommandLine(commandLine);
    // The setting may have been written on Windows ("C:\Valmor\Cardloft.exe"): its program is
    // a stored path. Arguments are the program's own business and stay as written.
    if (!words.empty())
        words.front() = PathFromStored(words.front());
    return words;
}

bool WindowCommands::Run(int commandId)
{
    switch (commandId) {
    case command::StartFamilyTree:
        // The family-tree program must find its database free; this window ends whether or not
        // the program could be started, and its closing steps do not run.
        if (m_host.closeFamilyDatabase)
            m_host.closeFamilyDatabase();
        if (m_host.startProgram)
            m_host.startProgram({ FamilyTreeProgram() });
        if (m_host.endDialog)
            m_host.endDialog();
        return true;
    case command::StartCardloft:
    case command::StartStemvale:
        if (m_host.startProgram)
            m_host.startProgram(CompanionCommand(commandId));
        return true;
    case command::Help:
        if (m_host.showHelp)
            m_host.showHelp(static_cast<unsigned>(command::Help));
        return true;
    default:
        return false;
    }
}
