#pragma once

#include "platform/OwnCacheFile.h"
#include "qtcore/LocaleDatePatterns.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The date patterns Qt gave, kept in the user's cache folder with everything the answer depends
// on, so that a later start with the same of all of it takes them from there without loading
// Qt Core. The file is the program's own and may be deleted at any time.
struct DatePatternCacheEntry {
    // The locale environment QLocale::system() reads (LocaleEnvironmentText).
    std::string environment;
    // The Qt Core module and the Qt Core library it loaded: their paths and FileIdentityText.
    std::string modulePath;
    std::string moduleFile;
    std::string qtCorePath;
    std::string qtCoreFile;
    LocaleDatePatterns patterns;

    bool operator==(const DatePatternCacheEntry &) const = default;
};

// The most a whole cache file may hold.
inline constexpr std::size_t kDatePatternCacheMaxBytes = 64 * 1024;

// The name of the cache file of the module whose FileIdentityText is `moduleFile`:
// "date-patterns-<device>-<inode>", one for each installation, so that programs installed in two
// folders (or a user's and a test's) do not take turns replacing one file.
std::string DatePatternCacheName(const std::string &moduleFile);

// The text of the cache file holding the entry, and the entry of such a text: nothing unless the
// text is one whole entry of this revision.
std::string DatePatternCacheText(const DatePatternCacheEntry &entry);
std::optional<DatePatternCacheEntry> ParseDatePatternCache(std::string_view text);

// Every variable of the environment that chooses the system locale's patterns or the Qt Core
// that gives them: LANG, LANGUAGE, each LC_* and LD_LIBRARY_PATH, as "NAME=value" lines in
// byte order.
std::string LocaleEnvironmentText();

// The entry of the cache file `name` in `folder`: nothing when the folder or the file is not
// the user's own (another owner, writable by others, a link, not a regular file, hard-linked),
// or the file is damaged, cut short, over kDatePatternCacheMaxBytes or of another revision.
std::optional<DatePatternCacheEntry> ReadDatePatternCache(const std::string &folder, const std::string &name);

// Saves the entry as `name` in `folder`, made (0700) if missing, as a new file (0600) renamed
// over the old one, so that a reader sees the old entry or the new one whole; then drops the
// folder's other entries whose module is gone or changed, or that cannot be read. False when the
// folder cannot be had or written, or the entry would be over kDatePatternCacheMaxBytes: there
// is then just no cache.
bool WriteDatePatternCache(
    const std::string &folder, const std::string &name, const DatePatternCacheEntry &entry);
