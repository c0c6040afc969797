#include "WarningBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

void UtlShowWarningBox(const std::string &caption, const std::string &text)
{
    QMessageBox box(
        QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    // A warning can come while long work shows the wait cursor (System Info gathering a
    // category): the box waits for the user, so it shows the normal pointer, and the wait
    // cursor comes back with the work.
    const bool underOverride = QGuiApplication::overrideCursor() != nullptr;
    if (underOverride)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    if (underOverride)
        QGuiApplication::restoreOverrideCursor();
}
