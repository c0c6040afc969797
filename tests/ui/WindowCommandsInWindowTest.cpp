/*
 * Checks the button column and its shortcuts in a live window, with a recorder in place of the
 * real program starter. Each test builds the window, clicks a button or sends a key, and then
 * looks at the words that would have been started, at whether the window is still open, and at the
 * settings file. Help opens in a window of its own and must not reach the starter.
 */
#include "ReminderWindowFixture.h"

#include "ui/ButtonFrame.h"
#include "ui/HelpWindow.h"
#include "ui/PictureButtonStrip.h"

#include <QCheckBox>

namespace {

using Words = std::vector<std::string>;

// The reminders window whose programs are recorded instead of started.
class WindowCommandsInWindow : public ReminderWindowFixture {
protected:
    // The recorder is installed before the window is shown. It holds a plain pointer because
    // ownership moves to Show() while the window object stays where it is. Returning true makes
    // the window behave as if the program had started.
    Window ShowRecordingWindow()
    {
        Window window = MakeWindow(NoticeBirthdayNotice());
        window->SetProgramStarter([this, w = window.get()](const Words &words) {
            started.push_back(words);
            visibleWhenStarted = w->isVisible();
            return true;
        });
        return Show(std::move(window));
    }

    // A click on button `k` of the window's column, as the mouse does it.
    static void ClickButton(CZizoridevDlg &window, int k)
    {
        PictureButtonStrip *strip = window.ButtonColumn()->Strip();
        QPoint centre;
        int seen = 0;
        // Separators are items of the strip too but are not counted, so `k` is the button's number
        // from 0 whatever lies between the buttons.
        for (const StripItem &item : strip->Items()) {
            if (!item.separator && seen++ == k)
                centre = item.rect.center();
        }
        QTest::mouseMove(strip, centre);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, centre);
        QApplication::processEvents();
    }

    std::string Folder() const { return m_folder.Path().string() + "/"; }

    std::vector<Words> started;
    bool visibleWhenStarted = false;
};

TEST_F(WindowCommandsInWindow, StartKinloomSkipsTheClosingStepsAndEndsTheWindow)
{
    const std::string settings = "[Main]\r\nNoRem=5,1,1,2027;\r\nSizeRem=10,20,710,514,0\r\n";
    WriteSettings(settings);
    m_suppressions.Clear();
    Window window = ShowRecordingWindow();
    window->DontRemindBox()->click(); // ticked on an advance notice
    ClickButton(*window, 0);
    EXPECT_EQ(started, (std::vector<Words> { { Folder() + "vkl.exe" } }));
    // The program is started first and the window ends afterwards.
    EXPECT_TRUE(visibleWhenStarted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(m_suppressions.IsEmpty());
    EXPECT_EQ(ReadSettings(), settings);
}

TEST_F(WindowCommandsInWindow, CompanionButtonRunsLaunchExeOrTheSetsProgramAndTheWindowStays)
{
    // "LaunchExe" wins over the button set's own program, whichever set "Launch" selects. Quotes
    // keep "my cards" together as one word.
    const struct {
        const char *settings;
        Words words;
    } cases[] = {
        { "[Main]\r\n", { "Cardloft.exe" } },
        { "[Main]\r\nLaunch=FamilyTree\r\n", { "ValmorFtm.exe" } },
        { "[Main]\r\nLaunchExe=/opt/card/run \"my cards\"\r\n", { "/opt/card/run", "my cards" } },
        { "[Main]\r\nLaunch=FamilyTree\r\nLaunchExe=/opt/card/run \"my cards\"\r\n",
            { "/opt/card/run", "my cards" } },
    };
    for (const auto &c : cases) {
        WriteSettings(c.settings);
        // The recorder belongs to the fixture, so the words of the previous case have to go.
        started.clear();
        Window window = ShowRecordingWindow();
        ClickButton(*window, 2);
        QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
        // One entry from the click and an equal one from Alt+C: both lead to the same command.
        EXPECT_EQ(started, (std::vector<Words> { c.words, c.words })) << c.settings;
        EXPECT_TRUE(window->isVisible()) << c.settings;
        EXPECT_EQ(ReadSettings(), c.settings);
    }
}

TEST_F(WindowCommandsInWindow, HelpOpensTheHelpFileBesideTheProgramAtItsTopic)
{
    // The help file is looked for in the program's folder, which is this test's temporary one.
    zztest::WriteFile(m_folder / "vkl.hlp", zztest::ReadFile(ZZ_SHIPPED_HELP_FILE));
    Window window = ShowRecordingWindow();
    ClickButton(*window, 3);
    auto *help = window->findChild<HelpWindow *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser()->toPlainText().startsWith("Valmor Zizoridev Help\n"));
    EXPECT_TRUE(window->isVisible());

    EXPECT_TRUE(started.empty());
}

TEST_F(WindowCommandsInWindow, F1OpensHelpAgainInTheSameWindow)
{
    zztest::WriteFile(m_folder / "vkl.hlp", zztest::ReadFile(ZZ_SHIPPED_HELP_FILE));
    Window window = ShowRecordingWindow();
    for (int round = 0; round < 2; ++round) {
        // The help window of the first round took the activation; F1 only counts as the reminder
        // window's key once that window is active again.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);
        ASSERT_EQ(window->findChildren<HelpWindow *>().size(), 1) << round;
        HelpWindow *help = window->findChild<HelpWindow *>();
        EXPECT_TRUE(help->isVisible()) << round;
        EXPECT_TRUE(help->Browser()->toPlainText().startsWith("Valmor Zizoridev Help\n")) << round;
        // Leaves the help window on another topic and closed, so the next round shows that F1
        // reuses it and returns to the first topic.
        help->ShowTopic(10082);
        help->close();
    }
}

TEST_F(WindowCommandsInWindow, HelpWithoutAHelpFileSaysSo)
{
    Window window = ShowRecordingWindow();
    // Without the file the help window still opens and carries the message itself.
    window->OnCommand(10085);
    auto *help = window->findChild<HelpWindow *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Browser()->toPlainText().contains("cannot be found"));
}

} // namespace
