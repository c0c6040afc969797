// The reminders window runs modally, which blocks every other window of the program: its help
// window must not be one of them. Checked on a real X server with real pointer events (XTest),
// since only the window system's delivery knows what a modal window blocks.
#include "ui/HelpWindow.h"

#include "FakePointer.h"
#include "tests/support/VirtualDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

zztest::VirtualDisplay *display = nullptr;

QToolButton *BackButton(HelpWindow &help)
{
    for (QToolButton *button : help.findChildren<QToolButton *>()) {
        if (button->text() == "Back")
            return button;
    }
    return nullptr;
}

// Clicks the widget's centre with the X server's own pointer.
void RealClick(QWidget &widget)
{
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    EXPECT_TRUE(FakePointerClick(display->Name(), at.x(), at.y()));
}

// Opens help beside a modal window (as its own window, or as ShowHelpWindow does), moves to
// another topic and clicks Back with the real pointer. Returns the topic shown afterwards.
QString TopicAfterBackUnderModalWindow(bool ownedByTheModalWindow)
{
    QDialog modal;
    modal.resize(300, 200);
    std::unique_ptr<HelpWindow> separate;
    QString shown;
    QTimer::singleShot(0, &modal, [&] {
        HelpWindow *help = nullptr;
        if (ownedByTheModalWindow) {
            help = ShowHelpWindow(&modal, ZZ_SHIPPED_HELP_FILE, 10085);
        } else {
            separate = std::make_unique<HelpWindow>();
            help = separate.get();
            help->Open(ZZ_SHIPPED_HELP_FILE, 10085);
            help->show();
        }
        help->move(420, 60);
        if (QTest::qWaitForWindowExposed(help)) {
            help->ShowTopic(10082);
            QTest::qWait(200);
            if (QToolButton *back = BackButton(*help))
                RealClick(*back);
            QTest::qWait(500);
        }
        shown = help->Browser()->toPlainText().section('\n', 0, 0);
        modal.done(QDialog::Accepted);
    });
    modal.exec(); // application-modal, as the reminders window runs
    return shown;
}

TEST(HelpUnderModalWindow, TheHelpWindowOfTheModalWindowTakesThePointer)
{
    ASSERT_TRUE(display->IsRunning()) << display->Error();
    EXPECT_EQ(TopicAfterBackUnderModalWindow(true), "Valmor Zizoridev Help");
    // The check itself: a window that the modal one does not own is blocked.
    EXPECT_EQ(TopicAfterBackUnderModalWindow(false), "Start Kinloom");
}

} // namespace

int main(int argc, char **argv)
{
    zztest::VirtualDisplay server;
    display = &server;
    if (server.IsRunning()) {
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    if (!server.IsRunning())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
