/*
 * Writes, reads and checksums whole files. New contents go to a temporary name in the same folder
 * and take the real name by rename, once every byte is written and the descriptor has closed
 * without error. Reading a file whole is built on the piecewise reader, which has to be opened
 * first and keeps its own offset. The checksum is neither appended on writing nor verified on
 * reading here.
 */
#include "OwnFile.h"
#include "ReadExactly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

// Inlined whole: no library to load for the one hash.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace engine {

uint64_t OwnFileChecksum(const uint8_t *data, std::size_t size) { return XXH3_64bits(data, size); }

struct OwnFileChecksummer::State {
    XXH3_state_t xxh;
};

OwnFileChecksummer::OwnFileChecksummer()
    : m_state(std::make_unique<State>())
{
    XXH3_64bits_reset(&m_state->xxh);
}

OwnFileChecksummer::~OwnFileChecksummer() = default;

void OwnFileChecksummer::Add(const void *data, std::size_t size)
{
    XXH3_64bits_update(&m_state->xxh, data, size);
}

uint64_t OwnFileChecksummer::Value() const { return XXH3_64bits_digest(&m_state->xxh); }

bool ReplaceOwnFile(
    const std::string &path, const void *data, std::size_t size, Durability durability, unsigned permissions)
{
    struct stat st;
    // lstat looks at a link itself, not its target; of the failures, only "no such name" lets the
    // write go on.
    if (lstat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT)
        return false;
    static std::atomic<unsigned> counter { 0 };
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The process id keeps processes apart, the shared counter the calls within one; O_EXCL
        // turns a leftover of the same name into another attempt.
        temp = path + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
        fd = open(
            temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions & 0666));
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write just advances `done`; a write of zero bytes counts as failure, or the loop
        // might never end.
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    if (durability == Durability::Synced)
        ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

unsigned OwnFilePermissionsOf(const std::string &sourcePath)
{
    struct stat st;
    if (stat(sourcePath.c_str(), &st) != 0)
        return 0600;
    // Execute and special bits are dropped: 0755 gives 0644.
    return static_cast<unsigned>(st.st_mode) & 0666;
}

OwnFileRead ReadOwnFile(const std::string &path, std::size_t maxSize, std::vector<uint8_t> &out)
{
    out.clear();
    OwnFileReader reader;
    const OwnFileRead opened = reader.Open(path, maxSize);
    if (opened != OwnFileRead::Read)
        return opened;
    out.resize(reader.Size());
    if (!reader.Read(out.data(), out.size())) {
        out.clear();
        return OwnFileRead::Refused;
    }
    return OwnFileRead::Read;
}

OwnFileReader::~OwnFileReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

OwnFileRead OwnFileReader::Open(const std::string &path, std::size_t maxSize)
{
    if (m_fd >= 0)
        close(m_fd);
    m_size = 0;
    m_at = 0;
    // O_NONBLOCK: a FIFO under the name would otherwise wait for a writer forever.
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (m_fd < 0)
        return errno == ENOENT ? OwnFileRead::Missing : OwnFileRead::Refused;
    struct stat st;
    // Checked on the open descriptor, so it is the very file that will be read.
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxSize) {
        close(m_fd);
        m_fd = -1;
        return OwnFileRead::Refused;
    }
    m_size = static_cast<std::size_t>(st.st_size);
    return OwnFileRead::Read;
}

bool OwnFileReader::Read(void *dest, std::size_t size)
{
    if (m_fd < 0 || size > Left() || !ReadExactly(m_fd, m_at, size, dest)) {
        // A failure uses up the rest: at 90 of 100 bytes, asking for 20 fails and leaves Left() at
        // 0.
        m_at = m_size;
        return false;
    }
    m_at += size;
    return true;
}

} // namespace engine
