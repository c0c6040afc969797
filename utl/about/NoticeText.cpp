/*
 * Tries the bytes as UTF-8 first and, on any decoding error, converts all of them again from
 * Windows-1252.
 */
#include "utl/about/NoticeText.h"

#include "platform/Windows1252.h"

#include <QStringDecoder>

QString NoticeText(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(Utf8FromWindows1252(bytes));
}
