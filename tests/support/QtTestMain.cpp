// The main of every widget test: a QApplication on the offscreen platform, so that real widgets
// run without a display, named as the program is (printouts carry the application's name).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zizoridev"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
