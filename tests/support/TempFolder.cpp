/*
 * Gives tests temporary folders, whole-file reading and writing, and a switch of the current
 * directory. TempFolder and CurrentDirectory are scope guards: the constructor makes the change
 * and throws if it fails, the destructor undoes it and swallows errors.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zztest {

TempFolder::TempFolder(const std::string &prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy,
    // which afterwards holds the real name.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = buffer.data();
    // Reachable for the unprivileged child of RunUnprivileged.
    std::filesystem::permissions(m_path, std::filesystem::perms(0755));
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // Folders a test made unreadable must still go.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    // The iterator enters a directory only when it is incremented, so adding the owner's rights to
    // an entry first lets the walk descend into it and remove_all empty it.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(m_path, error);
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string FolderListing(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no specified order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto &name : names)
        text += name + "\n";
    return text;
}

// The old directory is saved in the initialiser, before the body changes it. The current directory
// belongs to the whole process, so other threads see the change too.
CurrentDirectory::CurrentDirectory(const std::filesystem::path &folder)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentDirectory::~CurrentDirectory()
{
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
}

} // namespace zztest
