// The yardstick for the reminders window's start: a bare Qt Widgets program that shows an empty
// dialog of the window's size and ends when it is closed.
#include <QApplication>
#include <QDialog>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    dialog.resize(698, 492);
    return dialog.exec() == QDialog::Accepted ? 0 : 0;
}
