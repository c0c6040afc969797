#include "DatePatterns.h"

#include <QLocale>

DatePatterns DatePatterns::FromSystemLocale()
{
    const QLocale locale = QLocale::system();
    return { locale.dateFormat(QLocale::LongFormat).toStdString(),
        locale.dateFormat(QLocale::ShortFormat).toStdString() };
}
