/*
 * Reads a file in pieces until it ends or the text has reached the limit.
 */
#include "utl/sysinfo/FilePrefix.h"

#include <fstream>

namespace sysinfo {

std::string ReadFilePrefix(const std::string &path, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    while (in && text.size() < maxBytes) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and fails, yet gcount still tells how many bytes
        // arrived.
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

} // namespace sysinfo
