#include "SystemDatePatterns.h"

#include "qtcore/DatePatternCache.h"
#include "qtcore/QtCoreModule.h"

std::optional<LocaleDatePatterns> SystemDatePatterns(const std::string &programFolder, std::string &why)
{
    return SystemDatePatterns(programFolder, UserCacheFolder(), why);
}

std::optional<LocaleDatePatterns> SystemDatePatterns(
    const std::string &programFolder, const std::string &cacheFolder, std::string &why)
{
    DatePatternCacheEntry entry;
    entry.environment = LocaleEnvironmentText();
    entry.modulePath = programFolder + kQtCoreModuleFile;
    const std::optional<std::string> moduleFile = FileIdentityText(entry.modulePath);
    const bool cached = !cacheFolder.empty() && moduleFile;
    if (cached) {
        // The Qt Core the module loaded last time is the one it would load now, unless that file
        // or the environment that chose it has changed: both are part of the key.
        if (std::optional<DatePatternCacheEntry> saved
            = ReadDatePatternCache(cacheFolder, DatePatternCacheName(*moduleFile))) {
            if (saved->environment == entry.environment && saved->modulePath == entry.modulePath
                && saved->moduleFile == *moduleFile
                && FileIdentityText(saved->qtCorePath) == saved->qtCoreFile)
                return saved->patterns;
        }
    }

    const QtCoreServices *qt = LoadQtCoreModule(programFolder, why);
    if (qt == nullptr)
        return std::nullopt;
    qt->datePatterns(entry.patterns.longPattern, entry.patterns.shortPattern);

    // Saved only when everything it depends on could be told, and the module is still the file
    // that was loaded.
    entry.qtCorePath = qt->qtCoreLibrary();
    const std::optional<std::string> qtCoreFile = FileIdentityText(entry.qtCorePath);
    if (cached && entry.qtCorePath.starts_with('/') && qtCoreFile
        && FileIdentityText(entry.modulePath) == moduleFile) {
        entry.moduleFile = *moduleFile;
        entry.qtCoreFile = *qtCoreFile;
        WriteDatePatternCache(cacheFolder, DatePatternCacheName(*moduleFile), entry);
    }
    return entry.patterns;
}
