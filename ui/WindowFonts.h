#pragma once

#include <QFont>

#include <future>
#include <optional>

// The pixel sizes of the faces the reminders window draws its own text in, each sized by its
// cell height (see WithCellHeight): the list's and the details' face, and the header's two.
// The cell heights the faces are asked for at, in pixels.
constexpr int RowCellHeight = 16;
constexpr int SmallHeaderCellHeight = 20;
constexpr int LargeHeaderCellHeight = 23;

struct WindowFontSizes {
    int row = 0;
    int smallHeader = 0; // the program's name
    int largeHeader = 0; // today's date

    bool operator==(const WindowFontSizes &) const = default;
};

// The unsized faces: Arial for the rows and the details, and the header's condensed bold face
// (with the system's stand-ins where it is not installed).
QFont RowFace();
QFont HeaderFace();

// Measures the three faces. Each is measured at a trial size, which loads that face: the three
// are a good part of the window's set-up. Any thread may measure once the application exists.
WindowFontSizes MeasureWindowFonts();

// The window's fonts, measured when first asked for, or beside the window's construction in a
// thread of their own (MeasuredBeside). The faces a thread loads stay with that thread, so the
// window's own thread then loads only the faces it draws with, at their final sizes.
class WindowFonts {
public:
    WindowFonts() = default;
    // Fonts of sizes measured already (by an earlier start, say).
    explicit WindowFonts(const WindowFontSizes &sizes);
    // Starts measuring in a thread of its own once `before` is ready (the font configuration
    // being read, say); where no thread can be had, measuring waits until first asked.
    static WindowFonts MeasuredBeside(std::shared_future<void> before = {});

    QFont Row() const;
    QFont SmallHeader() const;
    QFont LargeHeader() const;
    // The three sizes, measured first if they are not yet.
    const WindowFontSizes &Sizes() const;

private:
    mutable std::shared_future<WindowFontSizes> m_measuring;
    mutable std::optional<WindowFontSizes> m_sizes;
};
