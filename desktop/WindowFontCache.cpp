/*
 * Gathers what the window's font sizes depend on into a text, digests it with SHA-256 into a key,
 * and keeps three sizes under that key in one small text file. FontConfigurationKeyText makes the
 * part about libraries and font configuration; its result is handed to WindowFontKeyText, which
 * puts the faces, the display and the environment before it. Sizes accepts the file only when its
 * key line matches exactly, so a change in any of these inputs reads as nothing saved, and Keep
 * then writes the file under the new key.
 */
#include "WindowFontCache.h"

#include "platform/FileDescriptor.h"
#include "platform/OwnCacheFile.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include <link.h>

extern char **environ;

namespace {

// Raised whenever the file's layout or the measuring changes: a file of another revision is
// measured again, never read.
constexpr std::string_view kFirstLine = "zizoridev window fonts 1";
constexpr char kFileName[] = "window-fonts";
constexpr std::size_t kMaxBytes = 4096;

// The libraries whose code decides the sizes, by the start of their file names: all are loaded
// with the window module, before the display platform's plugin (which the platform's name stands
// for in the key). The window module itself is not one: what it asks for (the faces and their
// cell heights) is in the key, and the file's revision changes with its way of measuring, so
// that two installations of one version share their sizes.
constexpr std::string_view kMeasuringLibraries[]
    = { "libQt6Core", "libQt6Gui", "libfontconfig", "libfreetype", "libharfbuzz" };

// The environment that chooses the fonts, the display platform, its scaling or the locale.
bool ChoosesFonts(std::string_view name)
{
    // These names are compared whole, while the prefixes below take in families of variables:
    // LC_CTYPE counts through LC_, but LANG only by its exact name.
    static constexpr std::string_view kNames[] = { "LANG", "LANGUAGE", "HOME", "DISPLAY", "WAYLAND_DISPLAY",
        "LD_LIBRARY_PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
        "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP" };
    return name.starts_with("QT_") || name.starts_with("FC_") || name.starts_with("FONTCONFIG")
        || name.starts_with("LC_")
        || std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string BaseName(std::string_view path) { return std::string(path.substr(path.find_last_of('/') + 1)); }

bool IsMeasuringLibrary(const std::string &path)
{
    const std::string name = BaseName(path);
    // Only the start is compared, so the version in a name such as libQt6Core.so.6 does not matter
    // here; a changed library shows in the identity added to its line.
    return std::any_of(std::begin(kMeasuringLibraries), std::end(kMeasuringLibraries),
        [&name](std::string_view start) { return name.starts_with(start); });
}

// A file without an identity still yields a word, so the key changes once the file can be
// identified.
std::string IdentityOf(const std::string &path) { return FileIdentityText(path).value_or("missing"); }

void AddLine(std::string &text, std::string_view kind, std::string_view value)
{
    text += kind;
    text += ' ';
    // A line a value: its own line breaks cannot start another.
    for (const char c : value)
        text += c == '\n' ? ' ' : c;
    text += '\n';
}

void AddFontConfiguration(std::string &text)
{
    // A null argument means fontconfig's current configuration. A null list adds no lines, and a
    // list that was given must be released with FcStrListDone after the last string has been used.
    FcStrList *files = FcConfigGetConfigFiles(nullptr);
    for (const FcChar8 *file = files != nullptr ? FcStrListNext(files) : nullptr; file != nullptr;
         file = FcStrListNext(files)) {
        const std::string path = reinterpret_cast<const char *>(file);
        AddLine(text, "conf", path + ' ' + IdentityOf(path));
    }
    if (files != nullptr)
        FcStrListDone(files);
    FcStrList *folders = FcConfigGetFontDirs(nullptr);
    for (const FcChar8 *folder = folders != nullptr ? FcStrListNext(folders) : nullptr; folder != nullptr;
         folder = FcStrListNext(folders)) {
        const char *path = reinterpret_cast<const char *>(folder);
        AddLine(text, "fonts", std::string(path) + ' ' + FolderIdentityText(path).value_or("missing"));
    }
    if (folders != nullptr)
        FcStrListDone(folders);
}

void AddLibraries(std::string &text)
{
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            // The main program is reported with an empty name and is left out.
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (!path.empty() && IsMeasuringLibrary(path))
                static_cast<std::vector<std::string> *>(data)->push_back(path);
            // Zero lets the walk go on to the next loaded object; another value would end it.
            return 0;
        },
        &paths);
    // The order of loading may differ between starts; sorting keeps that difference out of the
    // key.
    std::sort(paths.begin(), paths.end());
    for (const std::string &path : paths)
        AddLine(text, "library", path + ' ' + IdentityOf(path));
}

void AddEnvironment(std::string &text)
{
    // These views point into the environment's own strings, so the environment must not change
    // until the lines have been added.
    std::vector<std::string_view> chosen;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // In an entry without '=' find gives npos, and the whole entry is taken as the name.
        if (ChoosesFonts(variable.substr(0, variable.find('='))))
            chosen.push_back(variable);
    }
    std::sort(chosen.begin(), chosen.end());
    for (const std::string_view variable : chosen)
        AddLine(text, "env", variable);
}

void AddDisplay(std::string &text)
{
    AddLine(text, "platform", QGuiApplication::platformName().toStdString());
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        AddLine(text, "screen", "none");
        return;
    }
    char value[96];
    // Six significant digits each: a ratio of 1.25 at 96 dots per inch gives "1.25 96 96". A
    // number takes at most 13 characters in this form, so three with their blanks need 41 of the
    // 96 bytes.
    std::snprintf(value, sizeof value, "%.6g %.6g %.6g", screen->devicePixelRatio(),
        screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    AddLine(text, "screen", value);
}

std::string Digest(const std::string &text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A size as the file holds it: decimal digits without a leading zero, of a size a face can have.
std::optional<int> SizeOf(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing must use up all digits: "12x" stops early and is refused, "012" fails for its
    // leading zero, and "0" and "1001" fall outside the range.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || error != std::errc()
        || end != digits.data() + digits.size() || value < 1 || value > 1000)
        return std::nullopt;
    return value;
}

} // namespace

std::string FontConfigurationKeyText()
{
    std::string text;
    AddLibraries(text);
    AddFontConfiguration(text);
    return text;
}

std::string WindowFontKeyText(std::string_view configuration)
{
    std::string text;
    AddLine(text, "cells",
        std::to_string(RowCellHeight) + ' ' + std::to_string(SmallHeaderCellHeight) + ' '
            + std::to_string(LargeHeaderCellHeight));
    AddLine(text, "row",
        RowFace().families().join(QLatin1Char(',')).toStdString() + ' ' + RowFace().key().toStdString());
    AddLine(text, "header",
        HeaderFace().families().join(QLatin1Char(',')).toStdString() + ' '
            + HeaderFace().key().toStdString());
    AddDisplay(text);
    AddEnvironment(text);
    // The configuration is already made of whole lines, so it is appended as it is; AddLine would
    // turn its line breaks into blanks.
    text += configuration;
    return text;
}

std::string WindowFontCacheText(const std::string &key, const WindowFontSizes &sizes)
{
    std::string text(kFirstLine);
    // Sizes 12, 14 and 18 give the line "sizes 12 14 18". The closing "end" line lets the parser
    // notice a file that was cut short.
    text += "\nkey " + key + "\nsizes " + std::to_string(sizes.row) + ' ' + std::to_string(sizes.smallHeader)
        + ' ' + std::to_string(sizes.largeHeader) + "\nend\n";
    return text;
}

std::optional<WindowFontSizes> ParseWindowFontCache(const std::string &text, const std::string &key)
{
    const std::string keyLine = "key " + key + '\n';
    const std::string head = std::string(kFirstLine) + '\n' + keyLine + "sizes ";
    // The head ends in a blank and the ending contains none, so in a text that passes both tests
    // they cannot overlap, and the length computed below cannot wrap around.
    if (key.empty() || !text.starts_with(head) || !text.ends_with("\nend\n"))
        return std::nullopt;
    const std::string_view body = std::string_view(text).substr(
        head.size(), text.size() - head.size() - std::string_view("\nend\n").size());
    std::optional<int> values[3];
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // The third value runs to the end of the body, so surplus text is refused with it: "12 14
        // 18 20" gives "18 20" as the third, which SizeOf rejects.
        const std::size_t end = i < 2 ? body.find(' ', start) : body.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        values[i] = SizeOf(body.substr(start, end - start));
        if (!values[i])
            return std::nullopt;
        start = end + 1;
    }
    return WindowFontSizes { *values[0], *values[1], *values[2] };
}

WindowFontCache::WindowFontCache(std::string_view configuration)
    : WindowFontCache(UserCacheFolder(), Digest(WindowFontKeyText(configuration)))
{
}

WindowFontCache::WindowFontCache(std::string folder, std::string key)
    : m_folder(std::move(folder))
    , m_key(std::move(key))
{
}

std::optional<WindowFontSizes> WindowFontCache::Sizes() const
{
    const std::optional<std::string> text = ReadOwnCacheFile(m_folder, kFileName, kMaxBytes);
    return text ? ParseWindowFontCache(*text, m_key) : std::nullopt;
}

bool WindowFontCache::Keep(const WindowFontSizes &sizes) const
{
    // A missing file or one under another key gives an empty optional, which equals no sizes, so
    // the file is written.
    if (Sizes() == sizes)
        return true;
    const FileDescriptor folder(OpenOwnCacheFolder(m_folder, true));
    return folder.Get() >= 0
        && WriteOwnCacheFileIn(folder.Get(), kFileName, WindowFontCacheText(m_key, sizes));
}
