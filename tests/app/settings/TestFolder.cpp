/*
 * Gives a test its own folder on disk with whole-file reads and writes, and runs a check in a
 * child process without root rights. The constructor makes the folder under the system's temporary
 * directory, and the destructor restores the owner's permissions before removing it.
 */
#include "TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

TestFolder::TestFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zzsettings.XXXXXX").string();
    // mkdtemp puts the real name in place of the X's, in the string itself, and creates the folder
    // for its owner alone.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // Reachable for the unprivileged child of RunUnprivileged.
    std::filesystem::permissions(m_path, std::filesystem::perms(0755));
}

TestFolder::~TestFolder()
{
    // Failures go into this code because an exception leaving a destructor would end the program.
    std::error_code error;
    // A test may have left parts read-only; give them back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Must come before the iterator steps on, since that step opens the folder just reached.
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    }
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
}

void TestFolder::Write(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string TestFolder::Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TestFolder::Listing() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so only sorted names can be compared.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto &name : names)
        text += name + "\n";
    return text;
}

bool RunUnprivileged(const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    // The group goes first, because after setuid the process may no longer change it. Leaving by
    // _exit runs no destructors, so the child does not remove a folder the parent still uses.
    if (pid == 0) {
        // nobody / nogroup
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    // A child killed by a signal has no exit code and counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
