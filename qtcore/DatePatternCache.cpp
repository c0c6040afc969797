#include "DatePatternCache.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include <dirent.h>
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

constexpr char kNamePrefix[] = "date-patterns-";

// The entry of the file `name` in the open folder `dir`.
std::optional<DatePatternCacheEntry> ReadEntryIn(int dir, const std::string &name)
{
    const std::optional<std::string> contents = ReadOwnCacheFileIn(dir, name, kDatePatternCacheMaxBytes);
    if (!contents)
        return std::nullopt;
    return ParseDatePatternCache(*contents);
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
    const FileDescriptor dir(OpenOwnCacheFolder(folder, false));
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
    const FileDescriptor dir(OpenOwnCacheFolder(folder, true));
    if (dir.Get() < 0 || !WriteOwnCacheFileIn(dir.Get(), name, text))
        return false;
    DropStaleEntries(dir.Get(), name);
    return true;
}
