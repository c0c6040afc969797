#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

// A text word-wrapped to a width for one paint device, its lines stacked at a whole-pixel pitch
// (the font's line height), so that a page can hold a whole number of lines exactly. Line breaks
// may be LF, CR LF or CR. A word longer than the width is broken where it must, never cut off.
class WrappedText {
public:
    // `alignment`: Qt::Alignment flags; only the horizontal ones matter.
    WrappedText(const QString &text, const QFont &font, QPaintDevice *device, int width, int alignment);
    ~WrappedText();
    WrappedText(const WrappedText &) = delete;
    WrappedText &operator=(const WrappedText &) = delete;

    int LineCount() const noexcept { return m_lineCount; }
    int LineHeight() const noexcept { return m_lineHeight; }
    // LineCount() * LineHeight(); an empty text is 0 high.
    int Height() const noexcept { return m_lineCount * m_lineHeight; }

    // Draws the lines whose band [top, bottom) of the whole text meets `visibleTop` to
    // `visibleBottom`, with the text's top-left corner at `origin`.
    void Draw(QPainter &painter, QPointF origin, int visibleTop, int visibleBottom) const;

private:
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    // The number of lines above each paragraph, so that drawing finds the first visible one
    // without walking the lines above it.
    std::vector<int> m_firstLines;
    int m_lineHeight = 0;
    int m_lineCount = 0;
};
