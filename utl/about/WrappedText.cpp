/*
 * Splits a text into paragraphs and lays each one out once, giving every line a position counted
 * from the top of the whole text rather than of its paragraph. Drawing then needs no new layout:
 * one origin serves all paragraphs, and a sorted list of first line numbers leads to the place to
 * start.
 */
#include "utl/about/WrappedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {

QString WithLineFeeds(QString text)
{
    // The pairs go first: replacing single CRs before them would turn one CR LF into two breaks
    // and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

WrappedText::WrappedText(
    const QString &text, const QFont &font, QPaintDevice *device, int width, int alignment)
    : m_lineHeight(QFontMetrics(font, device).height())
{
    if (text.isEmpty())
        return;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::Alignment(alignment & Qt::AlignHorizontal_Mask));
    // The print run measures its header and footer before it refuses a page without room, so a
    // negative width can arrive here.
    const qreal lineWidth = std::max(width, 1);

    for (const QString &paragraph : WithLineFeeds(text).split(QLatin1Char('\n'))) {
        m_firstLines.push_back(m_lineCount);
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, static_cast<qreal>(m_lineCount) * m_lineHeight));
            ++m_lineCount;
        }
        layout->endLayout();
        m_paragraphs.push_back(std::move(layout));
    }
}

WrappedText::~WrappedText() = default;

void WrappedText::Draw(QPainter &painter, QPointF origin, int visibleTop, int visibleBottom) const
{
    if (m_lineHeight <= 0 || visibleBottom <= visibleTop)
        return;
    // Lines stand one under the other in text order: start at the paragraph that holds the
    // first visible line and stop below the last one.
    const int firstVisibleLine = std::max(0, visibleTop / m_lineHeight - 1);
    const auto after = std::upper_bound(m_firstLines.begin(), m_firstLines.end(), firstVisibleLine);
    std::size_t paragraph
        = after == m_firstLines.begin() ? 0 : static_cast<std::size_t>(after - m_firstLines.begin() - 1);
    for (; paragraph < m_paragraphs.size(); ++paragraph) {
        const QTextLayout &layout = *m_paragraphs[paragraph];
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int top = static_cast<int>(line.y());
            if (top >= visibleBottom)
                return;
            if (top + m_lineHeight <= visibleTop)
                continue;
            line.draw(&painter, origin);
        }
    }
}
