/*
 * Fills a temporary folder so that it looks like an installed program, then runs programs against
 * it. CopyIn and the Write methods put files under Folder(); Run starts a program with that folder
 * as its default working directory, and ReadLog picks up the log found there. The databases are
 * made by running the kinloomdb tool, whose exit code decides the returned bool.
 */
#include "StagedProgramFolder.h"

#include <sstream>
#include <stdexcept>

namespace zztest {

StagedProgramFolder::StagedProgramFolder()
    : m_folder("zzstage")
{
}

std::filesystem::path StagedProgramFolder::CopyIn(
    const std::filesystem::path &source, const std::string &name)
{
    const std::filesystem::path target = Folder() / (name.empty() ? source.filename().string() : name);
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    // The mode is set explicitly so that a copied executable can still be started, even when the
    // copy replaces a file that had other permissions.
    std::filesystem::permissions(target, std::filesystem::status(source).permissions());
    return target;
}

void StagedProgramFolder::WriteRegistry(const std::string &dllPath)
{
    std::string folders = dllPath.empty() ? Folder().string() : dllPath;
    // Backslashes and quotes are escaped in REGEDIT4 strings.
    std::string escaped;
    // Going character by character escapes each one exactly once: C:\a becomes C:\\a in the file.
    for (char c : folders) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    WriteRegistryText(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n\"DLLPATH\"=\"" + escaped
        + "\"\r\n");
}

void StagedProgramFolder::WriteRegistryText(const std::string &text)
{
    WriteFile(Folder() / "registry.reg", text);
}

void StagedProgramFolder::WriteSettings(const std::string &text) { WriteFile(Folder() / "vkl.INI", text); }

std::string StagedProgramFolder::ReadSettings() const { return ReadFile(Folder() / "vkl.INI"); }

bool StagedProgramFolder::WriteSampleDatabase(const std::string &date, const std::string &dbPath)
{
    const ProgramResult result
        = RunProgram(KinloomDbTool(), { "sample", "--date", date, (Folder() / dbPath).string() });
    return result.exitCode == 0;
}

bool StagedProgramFolder::WriteDatabase(const std::string &json, const std::string &dbPath)
{
    // The JSON goes into a folder of its own, so the staged folder gains only the database and no
    // stray db.json.
    TempFolder scratch("zzdesc");
    WriteFile(scratch / "db.json", json);
    const ProgramResult result = RunProgram(
        KinloomDbTool(), { "write", (scratch / "db.json").string(), (Folder() / dbPath).string() });
    return result.exitCode == 0;
}

ProgramResult StagedProgramFolder::Run(
    const std::string &program, const std::vector<std::string> &arguments, RunOptions options) const
{
    if (options.workingDirectory.empty())
        options.workingDirectory = Folder();
    // Only a bare name is looked up in the staged folder. Anything with a slash is taken as a
    // path: "tool" becomes Folder()/tool, while "/bin/pwd" stays as it is.
    const std::filesystem::path path
        = program.find('/') == std::string::npos ? Folder() / program : std::filesystem::path(program);
    return RunProgram(path, arguments, options);
}

std::string StagedProgramFolder::ReadLog(const std::filesystem::path &cwd) const
{
    return ReadFile((cwd.empty() ? Folder() : cwd) / "vkllog.txt");
}

std::vector<std::string> StagedProgramFolder::ReadLogLines(const std::filesystem::path &cwd) const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadLog(cwd));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace zztest
