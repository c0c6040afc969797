#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's own files in the user's cache folder: answers kept from one start for the next,
// each of which may be deleted at any time. Only the user's own may be read: a folder or a file
// that another user could have written, a link or anything but a regular file is not one.

// $XDG_CACHE_HOME/zizoridev (an absolute XDG_CACHE_HOME only), else $HOME/.cache/zizoridev;
// empty when neither can be told.
std::string UserCacheFolder();

// The identity of the file at `path` (links followed): its device, inode, size and times of last
// modification and change; nothing when it cannot be seen. A file replaced or rewritten has another.
std::optional<std::string> FileIdentityText(const std::string &path);
// The same of a folder, which a file added, removed or renamed in it changes.
std::optional<std::string> FolderIdentityText(const std::string &path);

// The folder, opened without following a link, when it is the user's own and no one else may
// write or read it; made (0700) when it is missing and `create` asks for it. -1 otherwise.
int OpenOwnCacheFolder(const std::string &folder, bool create);

// The whole of the file `name` in the open folder `dir`: nothing unless it is a regular file of
// the user's own with a single link, of at most `maxBytes`. Never blocks on a FIFO.
std::optional<std::string> ReadOwnCacheFileIn(int dir, const std::string &name, std::size_t maxBytes);

// The same, in `folder`, which must itself be the user's own (OpenOwnCacheFolder).
std::optional<std::string> ReadOwnCacheFile(
    const std::string &folder, const std::string &name, std::size_t maxBytes);

// Saves `text` as `name` in the open folder `dir`, as a new file (0600) renamed over the old one,
// so that a reader sees the old text or the new one whole. False, with the old file as it was,
// when any step fails.
bool WriteOwnCacheFileIn(int dir, const std::string &name, std::string_view text);
