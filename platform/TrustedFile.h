#pragma once

#include <string>

// Whether a file that this program runs code from (its window module, the database engine), or
// that names such code (the registry store), can only have been put there by the user running it
// or by root: the check that ssh makes of a user's keys and sudo of its configuration. The file
// and every folder above it must belong to root or to the user, and none of them may be writable
// by anyone else (group or others); a folder with the sticky bit, such as /tmp, is allowed, as
// there nobody can rename or remove another user's entries. Links are followed to the real file.

// Empty when `path` may be trusted, or does not exist (the caller's own checks say "missing");
// otherwise why not, for the user: "/opt/z/libidapi32.so is writable by other users" ...
std::string UntrustedFileReason(const std::string &path);
