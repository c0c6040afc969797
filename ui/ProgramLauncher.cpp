/*
 * Turns the words of a command line into a detached process. Start asks Plan what to run; Plan has
 * Find resolve the first word to a file, then looks at that file's first bytes to choose between
 * running it directly and handing it to wine. The search folders are split once, at construction,
 * so a later change of PATH does not alter what Find sees, whereas WINEPREFIX is read afresh for
 * each plan.
 */
#include "ProgramLauncher.h"

#include "platform/StoredPath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsRegularFile(const std::string &path)
{
    struct stat st { };
    // stat follows symbolic links, so a link to a regular file counts; a missing path gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string &path)
{
    // A folder can have the execute bit too, hence the test for a regular file first.
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

// Windows executables begin with the two bytes "MZ". Only regular files are opened, so that a
// FIFO or a device of that name cannot block the window.
bool IsWindowsExecutable(const std::string &path)
{
    if (!IsRegularFile(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    // A file shorter than two bytes fails the read and so is no Windows executable.
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool EndsWithExe(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // Only A to Z are folded, whatever the locale: "Setup.EXE" gives the tail ".exe" and matches.
    for (char &c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".exe";
}

std::string Joined(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

ProgramLauncher::ProgramLauncher(std::string programFolder, std::string searchPath)
    : m_programFolder(std::move(programFolder))
{
    std::size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry. "/a::/b" gives "/a", "." and "/b":
    // the colons are found at 2 and 3, then the end at 6 stops the loop with start at 7.
    while (start <= searchPath.size()) {
        const std::size_t colon = std::min(searchPath.find(':', start), searchPath.size());
        // An empty entry is the current folder, as for every program search on this system.
        const std::string folder = searchPath.substr(start, colon - start);
        m_searchFolders.push_back(folder.empty() ? "." : folder);
        start = colon + 1;
    }
}

ProgramLauncher ProgramLauncher::WithProcessSearchPath(std::string programFolder)
{
    const char *path = std::getenv("PATH");
    return ProgramLauncher(std::move(programFolder), path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

std::vector<std::string> ProgramLauncher::SplitCommandLine(const std::string &commandLine)
{
    std::vector<std::string> words;
    for (const QString &word : QProcess::splitCommand(QString::fromStdString(commandLine)))
        words.push_back(word.toStdString());
    return words;
}

std::optional<std::string> ProgramLauncher::Find(const std::string &name) const
{
    // A name with a slash is taken as a path and returned unchecked, so a missing file shows only
    // when Start fails to launch it.
    if (name.find('/') != std::string::npos)
        return name;
    const bool exe = EndsWithExe(name);
    if (exe && !m_programFolder.empty()) {
        const std::string beside = Joined(m_programFolder, name);
        // Being a regular file is enough here; neither the execute bit nor the "MZ" mark is asked
        // for.
        if (IsRegularFile(beside))
            return beside;
    }
    for (const std::string &folder : m_searchFolders) {
        const std::string candidate = Joined(folder, name);
        // A Windows program need not carry the execute bit: wine runs it all the same.
        if (IsExecutableFile(candidate) || (exe && IsWindowsExecutable(candidate)))
            return candidate;
    }
    return std::nullopt;
}

std::optional<LaunchPlan> ProgramLauncher::Plan(const std::vector<std::string> &words) const
{
    if (words.empty() || words.front().empty())
        return std::nullopt;
    const std::optional<std::string> program = Find(words.front());
    if (!program)
        return std::nullopt;
    LaunchPlan plan { *program, { words.begin() + 1, words.end() } };
    if (IsWindowsExecutable(*program)) {
        // Without wine the plan stays as it is and the file is run directly. With it, the found
        // path moves to the front of the arguments: "a.exe x" becomes wine with the path of a.exe,
        // then x.
        if (const std::optional<std::string> wine = Find("wine")) {
            plan.arguments.insert(plan.arguments.begin(), *program);
            plan.program = *wine;
            const char *chosen = std::getenv("WINEPREFIX");
            // An empty WINEPREFIX counts as unset. The prefix is derived from the program folder,
            // not from where the program was found.
            if (chosen == nullptr || *chosen == '\0')
                plan.winePrefix = WinePrefixOf(m_programFolder);
        }
    }
    return plan;
}

bool ProgramLauncher::Start(const std::vector<std::string> &words) const
{
    const std::optional<LaunchPlan> plan = Plan(words);
    if (!plan)
        return false;
    QStringList arguments;
    for (const std::string &argument : plan->arguments)
        arguments << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(plan->program));
    process.setArguments(arguments);
    if (!plan->winePrefix.empty()) {
        // The process environment replaces the inherited one as a whole, so it starts from a copy
        // of this process's variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WINEPREFIX"), QString::fromStdString(plan->winePrefix));
        process.setProcessEnvironment(environment);
    }
    return process.startDetached();
}
