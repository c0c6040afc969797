/*
 * Finds the Wine prefix around a folder and rewrites stored Windows paths as paths for this
 * platform; a prefix found by the first step can be passed to the second.
 */
#include "StoredPath.h"

#include <cctype>
#include <filesystem>
#include <system_error>

std::string WinePrefixOf(std::string_view folder)
{
    std::error_code error;
    std::filesystem::path candidate = std::filesystem::path(folder).lexically_normal();
    if (!candidate.is_absolute())
        return {};
    while (true) {
        if (std::filesystem::is_directory(candidate / "dosdevices", error)) {
            std::string prefix = candidate.string();
            while (prefix.size() > 1 && prefix.back() == '/')
                prefix.pop_back();
            return prefix;
        }
        // The root is its own parent, so without this stop the climb would never end.
        if (!candidate.has_relative_path())
            return {};
        candidate = candidate.parent_path();
    }
}

std::string PathFromStored(std::string_view stored, std::string_view winePrefix)
{
    std::string path(stored);
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))
        && (path.size() == 2 || path[2] == '/')) {
        // "C:/kinloom" drops three characters and leaves "kinloom"; a bare "C:" drops two, as
        // starting at 3 would be past its end and throw. "C:kinloom" never gets here.
        const std::string rest = path.substr(path.size() == 2 ? 2 : 3);
        if (winePrefix.empty())
            return "/" + rest;
        // Wine names its drive links in lower case ("c:" -> ../drive_c); the system follows them.
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        return std::string(winePrefix) + "/dosdevices/" + drive + ":/" + rest;
    }
    return path;
}
