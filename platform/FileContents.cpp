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
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0
        || static_cast<unsigned long long>(st.st_size) > MaxSmallFileBytes)
        return FileReadResult::Failed;
    // Read to the end rather than trusting st_size: the file may grow while it is read.
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            contents.clear();
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        if (contents.size() + static_cast<std::size_t>(n) > MaxSmallFileBytes) {
            contents.clear();
            return FileReadResult::Failed;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return FileReadResult::Ok;
}

bool ReplaceFileContents(const std::string &path, std::string_view contents)
{
    const auto whole = [contents](FileReadResult, const std::string &) { return std::string(contents); };
    const SharedFileUpdate update = UpdateSharedFile(path, whole);
    return update == SharedFileUpdate::Written || update == SharedFileUpdate::Unchanged;
}
