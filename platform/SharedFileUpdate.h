#pragma once

#include "FileContents.h"

#include <functional>
#include <optional>
#include <string>

// Rewrites a small file that other programs read and write too (the settings file, shared with
// the family-tree program and with other instances of this one), so that no writer's change is
// lost to another's and the file keeps its owner, group and mode.
//
// The update is made under a whole-file advisory lock, an open-file-description ("OFD") record
// lock taken with fcntl: on Linux these conflict with the classic POSIX record locks through
// which Wine carries a Windows program's LockFile, and, unlike those, are neither dropped when
// another descriptor of the file is closed in this process nor shared by its threads. flock()
// locks would be invisible to Wine's. Under the lock the file is read afresh, `edit` turns the
// bytes read into the new ones, and, right before the new bytes go in, the path is checked to
// still name the file that was locked and that file to still hold the bytes read; otherwise the
// update starts again on the new version, for a few seconds at most. On a file system without
// record locks those checks are all there is; a lock another writer holds is waited for a few
// seconds, then the update is refused.
//
// The new bytes replace the file atomically (a temporary file beside it, renamed over it) when
// the temporary file can be made with the old file's owner, group and mode. When it cannot (the
// folder is not writable, or the writer is not the file's owner), the file is written in place:
// its space reserved first, so that a full disk fails before a byte changes, then written,
// truncated to size and flushed.
//
// What remains: a writer that takes no lock and renames its own new file over this one in the
// moment between the last check and the rename loses its change (or this program loses its,
// when it does so after), and a writer that writes in place without a lock can be read half
// way. An in-place write cut short by a crash leaves the file part old, part new.
//
// A symbolic link is followed and its target updated.

// Turns what was read into what is to be written; nullopt refuses the update. `read` is Ok (the
// bytes are `current`) or Missing (the file did not exist; `current` is empty).
using SharedFileEdit
    = std::function<std::optional<std::string>(FileReadResult read, const std::string &current)>;

enum class SharedFileUpdate {
    Written, //!< the new bytes are in the file
    Unchanged, //!< the edit gave back the bytes read: nothing was written
    Refused, //!< the edit refused, or the file cannot be read, written, locked or is no regular file
    KeptChanging, //!< other writers kept changing the file for as long as the update tried
};

SharedFileUpdate UpdateSharedFile(const std::string &path, const SharedFileEdit &edit);
