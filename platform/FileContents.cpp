#include "FileContents.h"
#include "FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that a write to `path` must replace: the target of a symbolic link, so that a
// linked settings file stays linked.
bool ResolveTarget(const std::string &path, std::string &target)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0) {
        target = path;
        return errno == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return false; // a dangling link: do not guess where it should point
    target = resolved;
    std::free(resolved);
    return true;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Creates a new, empty temporary file beside `target`; -1 on failure.
int CreateTemporary(const std::string &target, std::string &tempPath)
{
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long tag = static_cast<unsigned long>(::getpid()) * 7919ul
            + static_cast<unsigned long>(std::time(nullptr)) + ++counter;
        tempPath = folder + "/." + base + ".tmp" + std::to_string(tag);
        // 0666 and the process umask, as for any new file the program creates.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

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
    if (path.empty())
        return false;
    std::string target;
    if (!ResolveTarget(path, target))
        return false;

    struct stat old { };
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    // The rename would get round a write-protected file; honour its protection instead, as
    // a write in place would.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    std::string tempPath;
    FileDescriptor fd(CreateTemporary(target, tempPath));
    if (fd.Get() < 0)
        return false;
    bool ok = true;
    if (exists) {
        ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
        // Keeping the owner only works for root; a failure there is not a reason to stop.
        if (ok && ::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) { }
    }
    ok = ok && WriteAll(fd.Get(), contents) && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable; the data is already safe either way.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
    return true;
}
