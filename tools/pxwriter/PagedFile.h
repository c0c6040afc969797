#pragma once

// A file read and written through a small write-back cache of pages, with a position of its own.
//
// pxlib writes a table through many tiny steps: a table's empty blocks byte by byte, each byte
// with a tell and a seek, and the whole header again after every record. Through a stdio stream
// every seek is a system call, and a seek on a stream that was read fills its buffer again: about
// two system calls per byte of the table. Here a seek only moves a number, and the file sees whole
// pages, written back when their slot is wanted for another page or at Flush.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pxwriter {

class PagedFile {
public:
    // `fd` stays the caller's; `position` is where the next read or write starts.
    PagedFile(int fd, int64_t position);
    PagedFile(const PagedFile &) = delete;
    PagedFile &operator=(const PagedFile &) = delete;

    // Bytes read: fewer than asked at the end of the file, 0 after a failure.
    std::size_t Read(void *buffer, std::size_t length);
    // Bytes written: all of them, or 0 after a failure.
    std::size_t Write(const void *buffer, std::size_t length);
    // As fseek: 0, or -1 for a place before the start or an unknown `whence`.
    int Seek(int64_t offset, int whence);
    int64_t Tell() const { return m_position; }

    // Writes every changed page back; false when the file refused a read or a write.
    bool Flush();
    bool Failed() const { return m_failed; }

private:
    static constexpr std::size_t kPageBytes = 64 * 1024;
    static constexpr std::size_t kSlots = 16;

    struct Slot {
        int64_t page = -1;
        bool dirty = false;
        std::vector<char> bytes;
    };

    // The slot that holds `page`, loaded from the file when needed; nullptr after a failure.
    Slot *Load(int64_t page);
    bool WriteBack(Slot &slot);

    int m_fd;
    int64_t m_position;
    int64_t m_size = 0; // the file's length with the bytes still cached
    bool m_failed = false;
    std::vector<Slot> m_slots;
};

} // namespace pxwriter
