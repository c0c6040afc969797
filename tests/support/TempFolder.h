#pragma once

#include <filesystem>
#include <string>

namespace zztest {

// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string &prefix = "zz");
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &Path() const { return m_path; }
    // A path inside the folder.
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Whole-file helpers for fixtures; a missing file reads as empty.
std::string ReadFile(const std::filesystem::path &path);
void WriteFile(const std::filesystem::path &path, const std::string &bytes);
// The names of a folder's entries, sorted, one a line.
std::string FolderListing(const std::filesystem::path &folder);

// Runs `work` with the current directory set to `folder`, and restores it afterwards (the error
// log and the engine's private folder are relative to the current directory).
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path &folder);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory &) = delete;
    CurrentDirectory &operator=(const CurrentDirectory &) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace zztest
