#include "Pictures.h"

#include <QFile>
#include <QString>

#include <array>

namespace pictures {

QImage Load(int number)
{
    const QString path = QStringLiteral(":/pictures/%1.png").arg(number);
    if (number <= 0 || !QFile::exists(path))
        return {};
    return QImage(path);
}

QIcon ProgramIconSet()
{
    QIcon icon;
    for (int size : std::array { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/128-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace pictures
