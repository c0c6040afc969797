/*
 * Finds the user's cache folder, opens it only after checking owner and mode, and reads or
 * replaces small files in it. Reads and writes go through the folder's descriptor, so they stay in
 * the folder that was checked even if its path is later renamed or replaced. The caller of
 * OpenOwnCacheFolder owns that descriptor and must close it. The identity texts are plain stat
 * snapshots to compare for equality and need no open folder.
 */
#include "OwnCacheFile.h"

#include "FileContents.h"
#include "FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsAbsolute(const char *path) { return path != nullptr && path[0] == '/'; }

} // namespace

std::string UserCacheFolder()
{
    const char *cacheHome = std::getenv("XDG_CACHE_HOME");
    // A relative or empty value falls through to HOME, so the folder never depends on the working
    // directory.
    if (IsAbsolute(cacheHome))
        return std::string(cacheHome) + "/zizoridev";
    const char *home = std::getenv("HOME");
    if (IsAbsolute(home))
        return std::string(home) + "/.cache/zizoridev";
    return {};
}

namespace {

std::string IdentityOf(const struct stat &st)
{
    char text[160];
    // Nanoseconds are padded to nine digits: 1 s and 5 ns gives "1.000000005", distinct from 1 s
    // and 50 ns.
    std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld %lld.%09ld",
        static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
        static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
        static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return text;
}

} // namespace

std::optional<std::string> FileIdentityText(const std::string &path)
{
    struct stat st { };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return IdentityOf(st);
}

std::optional<std::string> FolderIdentityText(const std::string &path)
{
    struct stat st { };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return IdentityOf(st);
}

int OpenOwnCacheFolder(const std::string &folder, bool create)
{
    if (folder.empty())
        return -1;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // The cache home first ($HOME/.cache may not exist yet), then the program's folder in it.
        const std::size_t slash = folder.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            ::mkdir(folder.substr(0, slash).c_str(), 0700);
        // EEXIST is accepted because another process may have made the folder meanwhile; the
        // second open and the checks below still decide.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat st { };
    // Checked on the descriptor, not the path, so the answer is about the folder opened. Mode 0755
    // leaves 055 under the mask and is refused; 0700 leaves 0.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadOwnCacheFileIn(int dir, const std::string &name, std::size_t maxBytes)
{
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from hanging the start.
    const FileDescriptor fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()
        || st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return std::nullopt;
    std::string contents;
    // The size is checked again because the file may have grown since fstat.
    if (!ReadSmallFile(fd.Get(), contents) || contents.size() > maxBytes)
        return std::nullopt;
    return contents;
}

std::optional<std::string> ReadOwnCacheFile(
    const std::string &folder, const std::string &name, std::size_t maxBytes)
{
    const FileDescriptor dir(OpenOwnCacheFolder(folder, false));
    if (dir.Get() < 0)
        return std::nullopt;
    return ReadOwnCacheFileIn(dir.Get(), name, maxBytes);
}

bool WriteOwnCacheFileIn(int dir, const std::string &name, std::string_view text)
{
    // A name of this process's own beside the file; O_EXCL never opens anything already there.
    std::string temporary;
    int fd = -1;
    // Only a name already taken leads to another try, with the next attempt number at its end.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(std::time(nullptr))
            + "." + std::to_string(attempt);
        fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    FileDescriptor file(fd);
    // The umask may have cleared owner bits at creation: 0277 would leave 0400.
    bool ok = ::fchmod(file.Get(), 0600) == 0;
    for (std::size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(file.Get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write moves on to the rest; a return of 0 counts as failure, or the loop could
        // spin.
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    // Close stands first so that it runs after a failed write too, and its result is known before
    // the old file is replaced.
    ok = file.Close() && ok;
    if (ok)
        ok = ::renameat(dir, temporary.c_str(), dir, name.c_str()) == 0;
    if (!ok)
        ::unlinkat(dir, temporary.c_str(), 0);
    return ok;
}
