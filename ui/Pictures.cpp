/*
 * Builds the program icon by adding one picture resource for each size from 16 to 256 pixels
 * square.
 */
#include "Pictures.h"

#include <QString>

#include <array>

namespace pictures {

QIcon ProgramIconSet()
{
    QIcon icon;
    for (int size : std::array { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(ProgramIcon).arg(size), QSize(size, size));
    return icon;
}

} // namespace pictures
