#pragma once

#include <cstddef>
#include <string>

namespace sysinfo {

// The first bytes of a file, up to about `maxBytes` (whole 4 KiB pieces, so a little more at
// most), for the facts the dialog reads from small system files whose size cannot be trusted:
// /proc and /sys files report none, and a file that is far too long is not the one meant.
// Empty when the file cannot be opened.
std::string ReadFilePrefix(const std::string &path, std::size_t maxBytes);

} // namespace sysinfo
