/*
 * Serves byte-wise reads, writes and seeks on a descriptor from a fixed set of 64 KiB pages held
 * in memory. Read and Write cut their range at page edges and copy from or to the slot that Load
 * returns; Load sends a changed page out through WriteBack before it reuses the slot. The position
 * and the size are kept here, not in the descriptor, and a failure once noted stays noted. The
 * owner has to call Flush at the end, both to get the last pages out and to learn whether
 * everything succeeded.
 */
#include "tools/pxwriter/PagedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pxwriter {

PagedFile::PagedFile(int fd, int64_t position)
    : m_fd(fd)
    , m_position(position)
    , m_slots(kSlots)
{
    struct stat status { };
    if (fstat(fd, &status) != 0 || position < 0)
        m_failed = true;
    else
        m_size = status.st_size;
}

PagedFile::Slot *PagedFile::Load(int64_t page)
{
    // A page has just one possible slot: pages 0 and 16 both map to slot 0 and push each other
    // out. The returned pointer therefore holds good only until the next Load.
    Slot &slot = m_slots[static_cast<std::size_t>(page) % kSlots];
    if (slot.page == page)
        return &slot;
    // The old page goes out before its bytes are overwritten; if that fails, the slot keeps it,
    // still dirty.
    if (slot.dirty && !WriteBack(slot))
        return nullptr;
    slot.bytes.assign(kPageBytes, 0);
    slot.page = page;
    const int64_t start = page * static_cast<int64_t>(kPageBytes);
    std::size_t have = 0;
    // Only the part of the page below the end is read, and the file on disk may end sooner (pages
    // after this one not yet written back): the rest stays zero, as a hole reads.
    const auto inFile = static_cast<std::size_t>(std::clamp<int64_t>(m_size - start, 0, kPageBytes));
    while (have < inFile) {
        const ssize_t got
            = pread(m_fd, slot.bytes.data() + have, inFile - have, start + static_cast<int64_t>(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        if (got < 0) {
            // The bytes are incomplete, so the slot is marked empty; otherwise a later Load would
            // count it as a hit.
            slot.page = -1;
            m_failed = true;
            return nullptr;
        }
        have += static_cast<std::size_t>(got);
    }
    return &slot;
}

bool PagedFile::WriteBack(Slot &slot)
{
    const int64_t start = slot.page * static_cast<int64_t>(kPageBytes);
    // Cut at m_size so that the file does not grow to a whole page: with 70000 bytes, page 1
    // starts at 65536 and 4464 bytes are written.
    const auto length = static_cast<std::size_t>(std::clamp<int64_t>(m_size - start, 0, kPageBytes));
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put
            = pwrite(m_fd, slot.bytes.data() + done, length - done, start + static_cast<int64_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            m_failed = true;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    slot.dirty = false;
    return true;
}

std::size_t PagedFile::Read(void *buffer, std::size_t length)
{
    if (m_failed)
        return 0;
    const auto available = static_cast<std::size_t>(std::max<int64_t>(m_size - m_position, 0));
    const std::size_t wanted = std::min(length, available);
    std::size_t done = 0;
    while (done < wanted) {
        const int64_t page = m_position / static_cast<int64_t>(kPageBytes);
        const auto offset = static_cast<std::size_t>(m_position % static_cast<int64_t>(kPageBytes));
        const Slot *slot = Load(page);
        if (slot == nullptr)
            return 0;
        // At offset 65530, a 10-byte read takes 6 bytes here and 4 from the next page.
        const std::size_t part = std::min(wanted - done, kPageBytes - offset);
        std::memcpy(static_cast<char *>(buffer) + done, slot->bytes.data() + offset, part);
        done += part;
        m_position += static_cast<int64_t>(part);
    }
    return done;
}

std::size_t PagedFile::Write(const void *buffer, std::size_t length)
{
    if (m_failed)
        return 0;
    std::size_t done = 0;
    while (done < length) {
        const int64_t page = m_position / static_cast<int64_t>(kPageBytes);
        const auto offset = static_cast<std::size_t>(m_position % static_cast<int64_t>(kPageBytes));
        Slot *slot = Load(page);
        if (slot == nullptr)
            return 0;
        const std::size_t part = std::min(length - done, kPageBytes - offset);
        std::memcpy(slot->bytes.data() + offset, static_cast<const char *>(buffer) + done, part);
        slot->dirty = true;
        done += part;
        m_position += static_cast<int64_t>(part);
        // Grown before the next Load: WriteBack cuts at m_size and would drop the new bytes if
        // this slot were pushed out.
        m_size = std::max(m_size, m_position);
    }
    return done;
}

int PagedFile::Seek(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = m_position;
    else if (whence == SEEK_END)
        base = m_size;
    else if (whence != SEEK_SET)
        return -1;
    // Detect and prevent integer overflow: the sum must stay a place in the file.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    // A place past m_size is accepted and leaves m_size alone until a Write there; the gap then
    // reads as zeros.
    m_position = base + offset;
    return 0;
}

bool PagedFile::Flush()
{
    for (Slot &slot : m_slots) {
        if (slot.dirty && !WriteBack(slot))
            return false;
    }
    return !m_failed;
}

} // namespace pxwriter
