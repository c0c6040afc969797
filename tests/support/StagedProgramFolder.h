#pragma once

#include "RunProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zztest {

// A program folder staged in a temporary directory, as a user's installation would look: the
// executable and the engine library copied in, a registry store, a settings file and a family
// database. The folder is also the working directory of the runs, so the error log
// "vkllog.txt" lands in it unless a run says otherwise.
class StagedProgramFolder {
public:
    StagedProgramFolder();

    const std::filesystem::path &Folder() const { return m_folder.Path(); }
    std::filesystem::path operator/(const std::string &name) const { return m_folder / name; }

    // Copies a file into the folder (under its own name unless one is given), keeping its
    // permissions; returns the copy's path.
    std::filesystem::path CopyIn(const std::filesystem::path &source, const std::string &name = {});

    // registry.reg naming the engine's folder list (folders separated by ';'); the folder itself
    // by default. WriteRegistryText writes any text as the store.
    void WriteRegistry(const std::string &dllPath = {});
    void WriteRegistryText(const std::string &text);

    // vkl.INI, written exactly as given ("[Main]\r\nDBPath=custom\r\n" ...), and read back.
    void WriteSettings(const std::string &text);
    std::string ReadSettings() const;

    // Family databases written by kinloomdb into the folder dbPath (relative to the program
    // folder): the sample for a day ("YYYY-MM-DD"), or a JSON description. True on success.
    bool WriteSampleDatabase(const std::string &date, const std::string &dbPath = "custom");
    bool WriteDatabase(const std::string &json, const std::string &dbPath = "custom");

    // Runs a program of the folder (a name in it) or any path, in the folder unless the options
    // name another working directory.
    ProgramResult Run(const std::string &program, const std::vector<std::string> &arguments = {},
        RunOptions options = {}) const;

    // The error log of a run whose working directory was `cwd` (the folder by default).
    std::string ReadLog(const std::filesystem::path &cwd = {}) const;
    std::vector<std::string> ReadLogLines(const std::filesystem::path &cwd = {}) const;

private:
    TempFolder m_folder;
};

} // namespace zztest
