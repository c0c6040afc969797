#include "KeyColourDrawing.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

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

QImage LoadPicture(int number, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/pictures/%1").arg(number);
    if (devicePixelRatio > 1.0) {
        const QString large = base + QStringLiteral("@2x.png");
        if (QFile::exists(large)) {
            QImage image = ReadPng(large);
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    return ReadPng(base + QStringLiteral(".png"));
}
