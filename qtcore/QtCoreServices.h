#pragma once

#include "qtcore/JsonValue.h"

#include <string>
#include <string_view>

// What the program asks of Qt Core outside the window: the locale's date patterns, JSON text
// and SHA-256. They live in a module of their own beside the executable, so that a listing
// whose date patterns are cached never maps Qt Core (and ICU through it), whose relocations
// alone cost as much as a short listing's whole run.
inline constexpr char kQtCoreModuleFile[] = "libzizoridev-qtcore.so";

// The module's one exported function: its table of services.
inline constexpr char kQtCoreEntryName[] = "ZizoridevQtCoreServices";

// Raised whenever the table below changes, so that a module of another build is refused
// rather than called through the wrong layout.
inline constexpr int kQtCoreServicesRevision = 1;

struct QtCoreServices {
    int revision;
    // QLocale::system()'s long and short date formats.
    void (*datePatterns)(std::string &longPattern, std::string &shortPattern);
    // The file Qt Core was loaded from, as the loader named it; empty when it cannot be told.
    std::string (*qtCoreLibrary)();
    // The object as QJsonDocument writes it indented, without its final line feed.
    std::string (*indentedJson)(const JsonObject &object);
    // The SHA-256 of the bytes in lowercase hexadecimal.
    std::string (*sha256Hex)(std::string_view bytes);
};

using QtCoreEntry = const QtCoreServices *(*)();
