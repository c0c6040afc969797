#include "TrustedFile.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why `path` (a real path: no links in it) could have been changed by another user, or empty.
std::string ReasonFor(const std::string &path, const struct stat &st, uid_t user)
{
    if (st.st_uid != 0 && st.st_uid != user)
        return path + " belongs to another user (" + std::to_string(st.st_uid) + ")";
    const bool stickyFolder = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !stickyFolder)
        return path + " is writable by other users";
    return {};
}

} // namespace

std::string UntrustedFileReason(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string real = resolved;
    std::free(resolved);

    const uid_t user = ::geteuid();
    // The file, then each folder above it up to the root.
    for (;;) {
        struct stat st { };
        if (::stat(real.c_str(), &st) != 0)
            return real + " cannot be checked";
        if (std::string reason = ReasonFor(real, st, user); !reason.empty())
            return reason;
        if (real == "/")
            return {};
        const std::size_t slash = real.rfind('/');
        real = slash == 0 ? "/" : real.substr(0, slash);
    }
}
