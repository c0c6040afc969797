#include "WarningBox.h"

#include <QMessageBox>
#include <QString>

void UtlShowWarningBox(const std::string &caption, const std::string &text)
{
    QMessageBox box(
        QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}
