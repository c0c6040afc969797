#pragma once

#include <cstddef>
#include <string>

namespace engine {

// How a replaced file of the engine's own reaches the disk.
enum class Durability {
    Synced, //!< written through (fsync) before it takes the old file's place
    Cached, //!< left to the system's cache: losing it in a crash only costs a recomputation
};

// Replaces the engine's own file at `path` with `size` bytes, atomically: a temporary file
// beside it, then a rename. Only a regular file of that name (or none) is replaced; whatever
// else holds the name (a FIFO, a device, a folder, a link) is left alone and the call fails.
bool ReplaceOwnFile(const std::string &path, const void *data, std::size_t size, Durability durability);

} // namespace engine
