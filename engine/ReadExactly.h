#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace engine {

// Reads exactly `size` bytes at `offset` of an open file, however many reads that takes; false
// when the file holds fewer there or cannot be read.
inline bool ReadExactly(int fd, std::size_t offset, std::size_t size, void *dest)
{
    auto *bytes = static_cast<uint8_t *>(dest);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace engine
