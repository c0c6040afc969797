#include "StoredPath.h"

#include <cctype>

std::string PathFromStored(std::string_view stored)
{
    std::string path(stored);
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))
        && (path.size() == 2 || path[2] == '/'))
        return "/" + path.substr(path.size() == 2 ? 2 : 3);
    return path;
}
