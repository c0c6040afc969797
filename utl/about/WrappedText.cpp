#include "utl/about/WrappedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {

QString WithLineFeeds(QString text)
{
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
    const qreal lineWidth = std::max(width, 1);

    for (const QString &paragraph : WithLineFeeds(text).split(QLatin1Char('\n'))) {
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
    for (const auto &layout : m_paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int top = static_cast<int>(line.y());
            if (top + m_lineHeight <= visibleTop || top >= visibleBottom)
                continue;
            line.draw(&painter, origin);
        }
    }
}
