#pragma once

#include "qtcore/LocaleDatePatterns.h"

#include <optional>
#include <string>

// The system locale's date patterns as Qt Core gives them (QLocale::system()), for a program
// that does not load Qt Core at its start. From the cache in cacheFolder (UserCacheFolder by
// default; empty for none) when it holds the answer for this locale environment, this Qt Core
// module of programFolder (which ends with '/') and the Qt Core library the module loaded;
// otherwise from the module, whose answer is then saved there. Nothing when the module cannot
// be loaded, and `why` says so ("Unable to Load libzizoridev-qtcore.so: ...").
std::optional<LocaleDatePatterns> SystemDatePatterns(const std::string &programFolder, std::string &why);
std::optional<LocaleDatePatterns> SystemDatePatterns(
    const std::string &programFolder, const std::string &cacheFolder, std::string &why);
