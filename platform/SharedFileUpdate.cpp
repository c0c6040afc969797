#include "SharedFileUpdate.h"
#include "FileDescriptor.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long one update waits for a lock another writer holds, and keeps starting again on a file
// that other writers keep changing or replacing, before it gives up. A time, not a number of
// attempts: a busy writer beside it can win the lock back many times in a row, each time having
// made its own change, and a loaded machine makes those turns quick and many.
constexpr auto kGiveUpAfter = std::chrono::seconds(3);
// Steps in which a held lock is polled.
constexpr auto kLockStep = std::chrono::milliseconds(1);

bool WriteAllAt(int fd, std::string_view bytes, off_t at)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// The file that an update of `path` must change: the target of a symbolic link, so that a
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
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the whole-file write lock, waiting until `giveUp` for another holder to let go.
bool LockWholeFile(int fd, Clock::time_point giveUp)
{
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end, however far it grows
    for (;;) {
        lock.l_pid = 0;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        // A file system without record locks (some network and FUSE ones): the checks before
        // the new bytes go in are then all there is.
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (Clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(kLockStep);
    }
}

// The locked file still holds what was read and the path still names it; the identity is taken
// last, so that as little time as possible passes before the caller's rename.
bool StillAsRead(int fd, const std::string &target, const std::string &read)
{
    std::string now;
    if (!ReadSmallFile(fd, now) || now != read)
        return false;
    struct stat open { };
    struct stat atPath { };
    return ::fstat(fd, &open) == 0 && ::stat(target.c_str(), &atPath) == 0 && SameFile(atPath, open);
}

enum class Step { Done, Failed, Again };

// Writes `bytes` to a temporary file with the owner, group and mode of `old` and renames it over
// the target. Failed (nothing changed) when such a file cannot be made here.
Step ReplaceByRename(int fd, const std::string &target, const struct stat &old, const std::string &read,
    const std::string &bytes)
{
    std::string tempPath;
    FileDescriptor temp(CreateTemporary(target, tempPath));
    if (temp.Get() < 0)
        return Step::Failed;
    // The owner first: a change of owner clears the set-id bits that the mode then puts back.
    // Only root, or the owner keeping a group it belongs to, may do this; what else comes out
    // is checked below.
    struct stat made { };
    const bool kept = (::fchown(temp.Get(), old.st_uid, old.st_gid) == 0 || errno == EPERM)
        && ::fchmod(temp.Get(), old.st_mode & 07777) == 0 && ::fstat(temp.Get(), &made) == 0
        && made.st_uid == old.st_uid && made.st_gid == old.st_gid
        && (made.st_mode & 07777) == (old.st_mode & 07777);
    bool ok = kept && WriteAllAt(temp.Get(), bytes, 0) && ::fsync(temp.Get()) == 0;
    ok = temp.Close() && ok;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return Step::Failed;
    }
    if (!StillAsRead(fd, target, read)) {
        ::unlink(tempPath.c_str());
        return Step::Again;
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return Step::Failed;
    }
    // Make the rename itself durable; the data is already safe either way.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
    return Step::Done;
}

Step WriteInPlace(int fd, const std::string &target, const std::string &read, const std::string &bytes)
{
    if (!StillAsRead(fd, target, read))
        return Step::Again;
    // Reserve the space first: a full disk then fails here, with the file as it was.
    if (bytes.size() > read.size()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP)
            return Step::Failed;
    }
    const bool ok = WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0
        && ::fsync(fd) == 0;
    return ok ? Step::Done : Step::Failed;
}

} // namespace

SharedFileUpdate UpdateSharedFile(const std::string &path, const SharedFileEdit &edit)
{
    if (path.empty())
        return SharedFileUpdate::Refused;
    std::string target;
    if (!ResolveTarget(path, target))
        return SharedFileUpdate::Refused;

    const Clock::time_point giveUp = Clock::now() + kGiveUpAfter;
    for (bool first = true; first || Clock::now() < giveUp; first = false) {
        // Opened for writing whatever is to come: the lock needs it, and a file this user may not
        // write (or read) is refused here, as a write in place would be. A rename would get
        // round a write-protected file.
        bool created = false;
        int opened = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (opened < 0 && errno == ENOENT) {
            // A missing file is created empty, so that every writer locks the same one.
            opened
                = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            if (opened < 0 && errno == EEXIST)
                continue;
            created = opened >= 0;
        }
        FileDescriptor fd(opened);
        if (fd.Get() < 0)
            return SharedFileUpdate::Refused;
        // A file made here and then left unwritten is taken away again, if it is still the empty
        // file that was made.
        const auto dropMade = [&] {
            struct stat atPath { };
            struct stat open { };
            if (created && ::stat(target.c_str(), &atPath) == 0 && ::fstat(fd.Get(), &open) == 0
                && SameFile(atPath, open) && open.st_size == 0)
                ::unlink(target.c_str());
        };

        struct stat old { };
        if (::fstat(fd.Get(), &old) != 0 || !S_ISREG(old.st_mode))
            return SharedFileUpdate::Refused;
        const int flags = ::fcntl(fd.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0
            || !LockWholeFile(fd.Get(), giveUp)) {
            dropMade();
            return SharedFileUpdate::Refused;
        }
        // Another writer may have replaced the file while the lock was awaited: the lock is then
        // on a file nobody reads any more.
        struct stat atPath { };
        if (::stat(target.c_str(), &atPath) != 0 || !SameFile(atPath, old))
            continue;

        std::string current;
        if (!ReadSmallFile(fd.Get(), current))
            return SharedFileUpdate::Refused;
        const FileReadResult read = created && current.empty() ? FileReadResult::Missing : FileReadResult::Ok;
        const std::optional<std::string> bytes = edit(read, current);
        if (!bytes) {
            dropMade();
            return SharedFileUpdate::Refused;
        }
        if (read == FileReadResult::Ok && *bytes == current)
            return SharedFileUpdate::Unchanged;

        Step step = ReplaceByRename(fd.Get(), target, old, current, *bytes);
        if (step == Step::Failed)
            step = WriteInPlace(fd.Get(), target, current, *bytes);
        if (step == Step::Done)
            return SharedFileUpdate::Written;
        if (step == Step::Failed) {
            dropMade();
            return SharedFileUpdate::Refused;
        }
    }
    return SharedFileUpdate::KeptChanging;
}
