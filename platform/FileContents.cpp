/*
 * Reads small files whole, with a size limit, and replaces them through UpdateSharedFile.
 * ReadFileContents opens and checks the path, then leaves the reading to ReadSmallFile.
 */
#include "FileContents.h"
#include "FileDescriptor.h"
#include "SharedFileUpdate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReadResult ReadFileContents(const std::string &path, std::string &contents)
{
    contents.clear();
    // O_NONBLOCK so that a FIFO at the path cannot hang the program; it is refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    struct stat st { };
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read next.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0
        || static_cast<unsigned long long>(st.st_size) > MaxSmallFileBytes)
        return FileReadResult::Failed;
    return ReadSmallFile(fd.Get(), contents) ? FileReadResult::Ok : FileReadResult::Failed;
}

bool ReadSmallFile(int fd, std::string &contents)
{
    contents.clear();
    char buffer[16384];
    off_t at = 0;
    for (;;) {
        // Reading at an explicit offset starts at the first byte wherever the descriptor's own
        // position is, and does not move it.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return true;
        // Checked before appending, so the string never grows past the limit.
        if (n < 0 || contents.size() + static_cast<std::size_t>(n) > MaxSmallFileBytes) {
            contents.clear();
            return false;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

bool ReplaceFileContents(const std::string &path, std::string_view contents)
{
    // Ignores the old contents, since the new ones replace them entirely.
    const auto whole = [contents](FileReadResult, const std::string &) { return std::string(contents); };
    const SharedFileUpdate update = UpdateSharedFile(path, whole);
    return update == SharedFileUpdate::Written || update == SharedFileUpdate::Unchanged;
}
