/*
 * Collects the facts of those files in one folder that a selection asks for. ListFolderFiles tests
 * each entry by name and pattern first, then by lstat, and opens a file for its ELF header only
 * when no pattern took it; the version is read last, for files that are kept. The helpers report a
 * failure as false or an empty string, so one unreadable file does not end the listing.
 */
#include "utl/sysinfo/FileListing.h"

#include "utl/sysinfo/VersionResource.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace sysinfo {

namespace {

    // Larger files are not read for their version: a program of the maker is a few megabytes.
    constexpr std::uintmax_t MaxVersionedFileSize = 256u * 1024 * 1024;

    char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard matching with one backtrack point: linear in practice, never recursive.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    // On a mismatch the last star takes one more character and matching resumes behind it. For
    // "a.b.exe" and "*.exe" the first dot matches, "b" does not, and the star grows until it
    // covers "a.b". Earlier stars need no second try.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "setup*" takes "setup".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string ReadFileVersionOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    char signature[2] = {};
    // Files without the "MZ" mark cost two bytes of reading instead of a full load.
    if (!in.read(signature, 2) || signature[0] != 'M' || signature[1] != 'Z')
        return {};
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > MaxVersionedFileSize)
        return {};
    // The signature check has moved the read position, and the version reader needs the bytes from
    // the start.
    in.seekg(0);
    const std::vector<std::uint8_t> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const VersionReadResult result = ReadFileVersion(bytes);
    return result.error == VersionReadError::None ? result.fileVersion : std::string();
}

bool IsElfProgram(const std::filesystem::path &file, mode_t mode)
{
    // The mode is tested first, so files without an execute bit are not opened at all.
    if ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return false;
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::vector<FileFacts> ListFolderFiles(const std::filesystem::path &folder, const FileSelection &selection)
{
    std::vector<FileFacts> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    // A folder that cannot be opened gives an empty list; an error while stepping ends the loop
    // and keeps the files found so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        bool matches = false;
        for (const std::string &pattern : selection.patterns)
            matches = matches || MatchesPattern(name, pattern);
        if (!matches && !selection.elfPrograms)
            continue;
        struct stat info { };
        // lstat does not follow links, so a link to a regular file fails the S_ISREG test too.
        if (lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (!matches && !IsElfProgram(it->path(), info.st_mode))
            continue;
        FileFacts file;
        file.name = name;
        file.size = static_cast<std::uint64_t>(info.st_size);
        file.modified = FileTime(std::chrono::seconds(info.st_mtim.tv_sec));
        file.version = ReadFileVersionOf(it->path());
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace sysinfo
