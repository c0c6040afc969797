#pragma once

#include "ui/WindowFonts.h"

#include <optional>
#include <string>
#include <string_view>

// The window's measured font sizes (MeasureWindowFonts), kept in the user's cache folder under a
// digest of everything the measuring depends on, so that a later start under the same of all of
// it does not load the three faces at trial sizes before its first frame: the faces are read one
// at a time, and the window's own text waits for them. The file is the program's own and may be
// deleted at any time; a start without it measures, as one always has.
class WindowFontCache {
public:
    // The cache of this process, in UserCacheFolder, once the application exists: its key is the
    // digest of WindowFontKeyText(configuration).
    explicit WindowFontCache(std::string_view configuration);
    // A cache in `folder` under `key` (tests).
    WindowFontCache(std::string folder, std::string key);

    // The sizes saved under this key; nothing for another key or a file that is not whole, not
    // the user's own, or of another revision.
    std::optional<WindowFontSizes> Sizes() const;
    // Saves `sizes` under this key, unless they are saved already. False when not saved.
    bool Keep(const WindowFontSizes &sizes) const;

private:
    std::string m_folder;
    std::string m_key;
};

// What the three sizes depend on, one item a line. FontConfigurationKeyText, which any thread may
// make once the font configuration has been read (FcInit), lists the libraries that load and
// measure the faces (Qt Core and Gui, fontconfig, FreeType and HarfBuzz, each with its file's
// identity), and every file of the font configuration and every font folder with
// theirs. WindowFontKeyText, made once the application exists, adds the faces and cell heights
// asked for, the display platform, the primary screen's pixel ratio and resolution, and the
// environment that chooses any of it. What neither can see (a desktop's hinting setting, say)
// the run's later check corrects for the next start (ReminderWindowRun).
std::string FontConfigurationKeyText();
std::string WindowFontKeyText(std::string_view configuration);

// The text of a cache file holding `sizes` under `key`, and the sizes of such a text for `key`.
std::string WindowFontCacheText(const std::string &key, const WindowFontSizes &sizes);
std::optional<WindowFontSizes> ParseWindowFontCache(const std::string &text, const std::string &key);
