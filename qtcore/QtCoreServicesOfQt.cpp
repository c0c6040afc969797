/*
 * Takes standard-library values, has Qt Core do the work and returns std::string, so no Qt type
 * crosses the service table. JSON is first copied whole into Qt's tree by the ToQt overloads,
 * which recurse through arrays and objects, and only then written as text. Callers reach the
 * functions through one constant table.
 */
#include "QtCoreServicesOfQt.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <dlfcn.h>

namespace {

void DatePatternsOfSystemLocale(std::string &longPattern, std::string &shortPattern)
{
    const QLocale locale = QLocale::system();
    longPattern = locale.dateFormat(QLocale::LongFormat).toStdString();
    shortPattern = locale.dateFormat(QLocale::ShortFormat).toStdString();
}

std::string QtCoreLibrary()
{
    // Any function of Qt Core names the file it came from.
    Dl_info info {};
    const auto function = reinterpret_cast<const void *>(&qVersion);
    if (dladdr(function, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

QString FromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonValue ToQt(const JsonValue &value);

QJsonArray ToQt(const JsonArray &array)
{
    QJsonArray result;
    for (const JsonValue &item : array)
        result.append(ToQt(item));
    return result;
}

QJsonObject ToQt(const JsonObject &object)
{
    QJsonObject result;
    // A repeated key replaces the earlier member, so the last one wins: a=1 then a=2 writes only
    // a=2.
    for (const auto &[key, item] : object)
        result.insert(FromUtf8(key), ToQt(item));
    return result;
}

QJsonValue ToQt(const JsonValue &value)
{
    if (const auto *text = std::get_if<std::string>(&value.value))
        return FromUtf8(*text);
    // Where std::int64_t is long, it matches several QJsonValue constructors equally well; the
    // cast selects the qint64 one.
    if (const auto *number = std::get_if<std::int64_t>(&value.value))
        return static_cast<qint64>(*number);
    if (const auto *truth = std::get_if<bool>(&value.value))
        return *truth;
    if (const auto *array = std::get_if<JsonArray>(&value.value))
        return ToQt(*array);
    return ToQt(std::get<JsonObject>(value.value));
}

std::string IndentedJson(const JsonObject &object)
{
    // Qt ends indented text with a line feed; the text starts and ends with a brace, so trimming
    // removes nothing else.
    return QJsonDocument(ToQt(object)).toJson(QJsonDocument::Indented).trimmed().toStdString();
}

std::string Sha256Hex(std::string_view bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

constexpr QtCoreServices kServices {
    kQtCoreServicesRevision,
    DatePatternsOfSystemLocale,
    QtCoreLibrary,
    IndentedJson,
    Sha256Hex,
};

} // namespace

const QtCoreServices &QtCoreServicesOfQt() { return kServices; }
