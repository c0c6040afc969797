#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and atomic replacement for the small text files this program keeps or
// shares (the settings file, the registry store).

// Settings and registry files are a few kilobytes; anything past this is not one of them.
inline constexpr std::size_t MaxSmallFileBytes = 16u << 20;

enum class FileReadResult {
    Ok, //!< the bytes were read
    Missing, //!< no such file (its folder exists or not)
    Failed, //!< a folder, a device, unreadable, or too large
};

// Reads a regular file of at most MaxSmallFileBytes. Never blocks on a FIFO or a device.
FileReadResult ReadFileContents(const std::string &path, std::string &contents);

// The whole of an open small file, from its start to its end: read to the end rather than
// trusting its size, which may grow while it is read. False, `contents` empty, when it cannot
// be read or holds more than MaxSmallFileBytes.
bool ReadSmallFile(int fd, std::string &contents);

// Replaces the file at `path` with `contents` so that at every moment the file holds either
// all of its old bytes or all of the new ones, keeping its owner, group and mode, as
// UpdateSharedFile does; where only a write in place can keep those, in place. A symbolic link
// is followed and its target replaced. False, with nothing changed, when the file is
// write-protected or unreadable, the folder is missing, or any step fails.
bool ReplaceFileContents(const std::string &path, std::string_view contents);
