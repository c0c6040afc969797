#include "DatePatternCache.h"

#include "platform/FileContents.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace {

// Raised whenever the file's layout or what its answer depends on changes: a file of another
// revision is asked again, never read.
constexpr std::string_view kFirstLine = "zizoridev date patterns 1";

// One value a line: bytes that would end or bend the line, and the escape itself, as %XX.
std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of an Escaped value; nothing when it is not one.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto raw = static_cast<unsigned char>(text[i]);
        if (raw < 0x20 || raw == 0x7f)
            return std::nullopt;
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Only what Escaped writes: a file that spells a value another way is not one of ours.
        const int byte = high * 16 + low;
        if (byte >= 0x20 && byte != 0x7f && byte != '%')
            return std::nullopt;
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

// The fields of the file after its first line, in order.
constexpr std::array<std::string_view, 7> kFieldNames
    = { "environment", "module", "module-file", "qtcore", "qtcore-file", "long", "short" };

// The entry's texts in the order of kFieldNames (const or not, as the entry is).
template <typename Entry> auto FieldsOf(Entry &entry)
{
    return std::array { &entry.environment, &entry.modulePath, &entry.moduleFile, &entry.qtCorePath,
        &entry.qtCoreFile, &entry.patterns.longPattern, &entry.patterns.shortPattern };
}

} // namespace

std::string DatePatternCacheText(const DatePatternCacheEntry &entry)
{
    std::string text(kFirstLine);
    text += '\n';
    const auto fields = FieldsOf(entry);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += kFieldNames[i];
        text += ' ';
        text += Escaped(*fields[i]);
        text += '\n';
    }
    text += "end\n";
    return text;
}

// The entry of a whole file: every line in its place, each ended, the last one "end".
std::optional<DatePatternCacheEntry> ParseDatePatternCache(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short inside a line
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() != kFieldNames.size() + 2 || lines.front() != kFirstLine || lines.back() != "end")
        return std::nullopt;
    DatePatternCacheEntry entry;
    const auto fields = FieldsOf(entry);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view line = lines[i + 1];
        const std::string_view name = kFieldNames[i];
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ' ')
            return std::nullopt;
        std::optional<std::string> value = Unescaped(line.substr(name.size() + 1));
        if (!value)
            return std::nullopt;
        *fields[i] = std::move(*value);
    }
    return entry;
}

namespace {

bool IsAbsolute(const char *path) { return path != nullptr && path[0] == '/'; }

// The folder, opened without following a link, when it is the user's own and no one else may
// write or read it; made (0700) when it is missing and its parent exists. -1 otherwise.
int OpenOwnFolder(const std::string &folder, bool create)
{
    if (folder.empty())
        return -1;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // The cache home first ($HOME/.cache may not exist yet), then the program's folder in it.
        const std::size_t slash = folder.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

constexpr char kNamePrefix[] = "date-patterns-";

// The entry of the file `name` in the open folder `dir`.
std::optional<DatePatternCacheEntry> ReadEntryIn(int dir, const std::string &name)
{
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from hanging the start.
    const FileDescriptor fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()
        || st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kDatePatternCacheMaxBytes)
        return std::nullopt;
    std::string contents;
    if (!ReadSmallFile(fd.Get(), contents) || contents.size() > kDatePatternCacheMaxBytes)
        return std::nullopt;
    return ParseDatePatternCache(contents);
}

// Removes the entries of the open folder `dir` (but `kept`) that no start can use any more: their
// module is gone or another file, or they cannot be read. Only names of entries are looked at.
void DropStaleEntries(int dir, const std::string &kept)
{
    const int listed = ::dup(dir);
    if (listed < 0)
        return;
    DIR *folder = ::fdopendir(listed);
    if (folder == nullptr) {
        ::close(listed);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(kNamePrefix) || name == kept)
            continue;
        const std::optional<DatePatternCacheEntry> saved = ReadEntryIn(dir, name);
        if (!saved || FileIdentityText(saved->modulePath) != saved->moduleFile)
            stale.push_back(name);
    }
    ::closedir(folder);
    for (const std::string &name : stale)
        ::unlinkat(dir, name.c_str(), 0);
}

} // namespace

std::string UserCacheFolder()
{
    const char *cacheHome = std::getenv("XDG_CACHE_HOME");
    if (IsAbsolute(cacheHome))
        return std::string(cacheHome) + "/zizoridev";
    const char *home = std::getenv("HOME");
    if (IsAbsolute(home))
        return std::string(home) + "/.cache/zizoridev";
    return {};
}

std::string LocaleEnvironmentText()
{
    std::vector<std::string_view> chosen;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        if (name.starts_with("LC_") || name == "LANG" || name == "LANGUAGE" || name == "LD_LIBRARY_PATH")
            chosen.push_back(variable);
    }
    std::sort(chosen.begin(), chosen.end());
    std::string text;
    for (const std::string_view variable : chosen) {
        text += variable;
        text += '\n';
    }
    return text;
}

std::optional<std::string> FileIdentityText(const std::string &path)
{
    struct stat st { };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    char text[160];
    std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld %lld.%09ld",
        static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
        static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
        static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return std::string(text);
}

std::string DatePatternCacheName(const std::string &moduleFile)
{
    // The identity starts with the device and the inode, as decimal numbers.
    const std::size_t deviceEnd = moduleFile.find(' ');
    const std::size_t inodeEnd = moduleFile.find(' ', deviceEnd + 1);
    std::string name = kNamePrefix;
    name += moduleFile.substr(0, deviceEnd);
    name += '-';
    name += deviceEnd == std::string::npos ? std::string()
                                           : moduleFile.substr(deviceEnd + 1, inodeEnd - deviceEnd - 1);
    return name;
}

std::optional<DatePatternCacheEntry> ReadDatePatternCache(const std::string &folder, const std::string &name)
{
    const FileDescriptor dir(OpenOwnFolder(folder, false));
    if (dir.Get() < 0)
        return std::nullopt;
    return ReadEntryIn(dir.Get(), name);
}

bool WriteDatePatternCache(
    const std::string &folder, const std::string &name, const DatePatternCacheEntry &entry)
{
    const std::string text = DatePatternCacheText(entry);
    if (text.size() > kDatePatternCacheMaxBytes)
        return false;
    const FileDescriptor dir(OpenOwnFolder(folder, true));
    if (dir.Get() < 0)
        return false;
    // A name of this process's own beside the file; O_EXCL never opens anything already there.
    char temporary[64];
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        std::snprintf(temporary, sizeof temporary, ".%s%ld.%ld.%d", kNamePrefix,
            static_cast<long>(::getpid()), static_cast<long>(std::time(nullptr)), attempt);
        fd = ::openat(dir.Get(), temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    FileDescriptor file(fd);
    bool ok = ::fchmod(file.Get(), 0600) == 0;
    for (std::size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(file.Get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = file.Close() && ok;
    if (ok)
        ok = ::renameat(dir.Get(), temporary, dir.Get(), name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(dir.Get(), temporary, 0);
        return false;
    }
    DropStaleEntries(dir.Get(), name);
    return true;
}
