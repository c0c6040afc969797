#include "KeyColourDrawing.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <map>
#include <mutex>
#include <utility>

namespace {

// The pictures are the program's own PNG files: read as PNG and nothing else, Qt's own reader
// takes them without loading every image-format plugin to ask whether it reads them (the GIF,
// ICO and JPEG plugins, and the JPEG library, before the window's first frame).
QImage ReadPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

void DrawWithKeyColour(
    QPainter &painter, const QRectF &target, const QImage &picture, const QRect &source, QRgb key)
{
    QImage part = picture.copy(source).convertToFormat(QImage::Format_ARGB32);
    const QRgb keyOpaque = key | 0xFF000000u;
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if (line[x] == keyOpaque)
                line[x] = 0;
        }
    }
    painter.drawImage(target, part);
}

namespace {

QImage ReadPicture(int number, bool large)
{
    const QString base = QStringLiteral(":/pictures/%1").arg(number);
    if (large) {
        const QString twice = base + QStringLiteral("@2x.png");
        if (QFile::exists(twice)) {
            QImage image = ReadPng(twice);
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    return ReadPng(base + QStringLiteral(".png"));
}

} // namespace

QImage LoadPicture(int number, qreal devicePixelRatio)
{
    // The pictures are the program's own, few and small, and the list draws the same ones row
    // after row, paint after paint: each is read once per process and density (a null image for
    // a number without a picture too).
    static std::mutex mutex;
    static std::map<std::pair<int, bool>, QImage> read;
    const std::pair<int, bool> key { number, devicePixelRatio > 1.0 };
    const std::lock_guard lock(mutex);
    const auto known = read.find(key);
    if (known != read.end())
        return known->second;
    return read.emplace(key, ReadPicture(key.first, key.second)).first->second;
}
