#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How a replaced file of the engine's own reaches the disk.
enum class Durability {
    Synced, //!< written through (fsync) before it takes the old file's place
    Cached, //!< left to the system's cache: losing it in a crash only costs a recomputation
};

// Replaces the engine's own file at `path` with `size` bytes, atomically: a temporary file
// beside it, then a rename. Only a regular file of that name (or none) is replaced; whatever
// else holds the name (a FIFO, a device, a folder, a link) is left alone and the call fails.
// The new file is made with `permissions` (less the process's umask).
bool ReplaceOwnFile(const std::string &path, const void *data, std::size_t size, Durability durability,
    unsigned permissions = 0666);

// The permissions for an own file that copies values out of the file at `sourcePath` (a digest
// of a table's rows): read and write bits no wider than that file's, so that nobody reads the copy
// who may not read the table; owner-only when it cannot be seen.
unsigned OwnFilePermissionsOf(const std::string &sourcePath);

// The checksum an own file ends with, over everything before it: it catches a file damaged
// after it was written (such files are replaced whole, never written in place). XXH3, so that
// megabytes of records cost little to check.
uint64_t OwnFileChecksum(const uint8_t *data, std::size_t size);

// The same checksum over bytes given piece by piece: equal to OwnFileChecksum of all of them
// back to back.
class OwnFileChecksummer {
public:
    OwnFileChecksummer();
    ~OwnFileChecksummer();
    OwnFileChecksummer(const OwnFileChecksummer &) = delete;
    OwnFileChecksummer &operator=(const OwnFileChecksummer &) = delete;

    void Add(const void *data, std::size_t size);
    uint64_t Value() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// What reading one of the engine's own files found.
enum class OwnFileRead {
    Read, //!< the whole file is in `out`
    Missing, //!< nothing holds the name
    Refused, //!< something else holds it, the file is over the cap, or it cannot be read whole
};

// Reads the engine's own file at `path` whole when it is a regular file of at most `maxSize`
// bytes. A link under the name is not followed, nor is a FIFO waited on; `out` is empty unless
// the file was read.
OwnFileRead ReadOwnFile(const std::string &path, std::size_t maxSize, std::vector<uint8_t> &out);

// Reads one of the engine's own files front to back in pieces, under the same rules as
// ReadOwnFile, for a caller that puts each piece straight where it belongs instead of holding
// the whole file first.
class OwnFileReader {
public:
    OwnFileReader() = default;
    ~OwnFileReader();
    OwnFileReader(const OwnFileReader &) = delete;
    OwnFileReader &operator=(const OwnFileReader &) = delete;

    OwnFileRead Open(const std::string &path, std::size_t maxSize);
    // The file's size when it was opened.
    std::size_t Size() const { return m_size; }
    std::size_t Left() const { return m_size - m_at; }
    // The next `size` bytes; false (and nothing more to read) past the size, or when the file
    // cannot be read that far.
    bool Read(void *dest, std::size_t size);

private:
    int m_fd = -1;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};

} // namespace engine
