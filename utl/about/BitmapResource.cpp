#include "utl/about/BitmapResource.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>

QPixmap LoadBitmapResource(int id)
{
    if (id <= 0)
        return {};
    const QString path = QStringLiteral(":/pictures/%1.png").arg(id);
    // On a high-density screen the twin drawn at twice the size keeps the picture sharp; its
    // device pixel ratio keeps its size in pixels of the layout the same.
    const QString doubled = QStringLiteral(":/pictures/%1@2x.png").arg(id);
    if (qApp && qApp->devicePixelRatio() > 1.0 && QFile::exists(doubled)) {
        QPixmap picture(doubled);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap(path);
}
