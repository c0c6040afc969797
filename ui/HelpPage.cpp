/*
 * Builds the help pages as HTML strings and turns topic numbers into "help:" addresses and back.
 * HelpTopicHtml walks a topic's blocks and SpansHtml fills each one, escaping titles and text so
 * that markup characters in them show as themselves. The two address functions must agree, because
 * the links written here are read back by HelpTopicFromAddress.
 */
#include "HelpPage.h"

namespace {

QString Escaped(const std::string &text) { return QString::fromStdString(text).toHtmlEscaped(); }

QString SpansHtml(const HelpBlock &block)
{
    QString html;
    for (const HelpSpan &span : block.spans) {
        if (span.link)
            html += QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(HelpTopicAddress(*span.link), Escaped(span.text));
        else
            html += Escaped(span.text);
    }
    return html;
}

} // namespace

QString HelpTopicAddress(HelpContext context) { return QStringLiteral("help:%1").arg(context); }

std::optional<HelpContext> HelpTopicFromAddress(const QString &address)
{
    if (!address.startsWith(QLatin1String("help:")))
        return std::nullopt;
    bool ok = false;
    // "help:12" gives 12, while "help:", "help:x" and "help:0" give no topic.
    const uint value = address.mid(5).toUInt(&ok);
    if (!ok || value == 0)
        return std::nullopt;
    return static_cast<HelpContext>(value);
}

QString HelpTopicHtml(const HelpTopic &topic)
{
    QString html = QStringLiteral("<html><body><h2>%1</h2>").arg(Escaped(topic.title));
    bool inList = false;
    for (const HelpBlock &block : topic.blocks) {
        const bool item = block.kind == HelpBlock::Kind::ListItem;
        // Only a change between list items and other blocks opens or closes a list, so
        // neighbouring items share one.
        if (item != inList) {
            html += item ? QStringLiteral("<ul>") : QStringLiteral("</ul>");
            inList = item;
        }
        switch (block.kind) {
        case HelpBlock::Kind::Paragraph:
            html += QStringLiteral("<p>%1</p>").arg(SpansHtml(block));
            break;
        case HelpBlock::Kind::ListItem:
            html += QStringLiteral("<li>%1</li>").arg(SpansHtml(block));
            break;
        case HelpBlock::Kind::Verbatim:
            html += QStringLiteral("<pre>%1</pre>").arg(SpansHtml(block));
            break;
        }
    }
    // After a final list item no later block is left to close the list.
    if (inList)
        html += QStringLiteral("</ul>");
    return html + QStringLiteral("</body></html>");
}

QString HelpMessageHtml(const QString &title, const QString &message)
{
    // Both places are filled in one pass, so a "%2" inside the title stays as it is.
    return QStringLiteral("<html><body><h2>%1</h2><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), message.toHtmlEscaped());
}
