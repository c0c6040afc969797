/*
 * Drives the whole reminder window through real key, mouse and close events and checks what it
 * shows and what it leaves behind. Most tests write a settings text, build a window with three
 * notices from the fixture, act on it, and then compare the suppression list and the settings
 * file. The suppression list belongs to the fixture, so it outlives a window and has to be cleared
 * between cases of one test. Settings are compared as raw text where the window must not write at
 * all, and through the stored placement where it must.
 */
#include "ReminderWindowFixture.h"

#include "ui/ButtonFrame.h"
#include "ui/DetailsLabel.h"
#include "ui/PictureButtonStrip.h"
#include "ui/ReminderListBox.h"
#include "utl/about/WAboutBox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The key goes to the widget that has the focus, or to the window when none has it, so callers set
// the focus first. Pending events run before the return, so that effects which are only posted
// have happened when the caller checks.
void Key(CZizoridevDlg &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// Keeps order and duplicates, so a test can tell one record from two equal ones.
std::vector<std::pair<uint32_t, TableDate>> Records(const SuppressionList &list)
{
    std::vector<std::pair<uint32_t, TableDate>> out;
    for (const SuppressionEntry &entry : list)
        out.emplace_back(entry.eventId, entry.date);
    return out;
}

// The darkest grey level of the check box's text as it is drawn (its box left out).
int DarkestTextLevel(QCheckBox &box)
{
    // The style itself says where the text lies for this widget's size and state, so the
    // measurement does not depend on one style's metrics.
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect text = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Starts at white: if nothing is drawn in the text area the result stays high and the check
    // for black text fails.
    int darkest = 255;
    // QRect::bottom() and right() are inside the rectangle, hence the inclusive bounds.
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    }
    return darkest;
}

} // namespace

class ReminderWindow : public ReminderWindowFixture { };

TEST_F(ReminderWindow, WithNothingDueItEndsAtSetUpUnshownAndWritesNothing)
{
    const std::string settings = "[Main]\r\nSizeRem=10,20,710,514,0\r\n";
    WriteSettings(settings);
    Window window = MakeWindow({});
    // Should the window run anyway, this ends it rather than the test hanging.
    QTimer::singleShot(3000, window.get(), [&] { window->reject(); });
    // The window is run through its modal entry point, since ending during set-up is a matter of
    // what that call returns without ever showing the window.
    EXPECT_EQ(window->DoModal(), QDialog::Accepted);
    EXPECT_TRUE(window->EndedAtSetUp());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadSettings(), settings);
}

// The value holds left, top, right, bottom and a state: 10,20,710,514 is 700 by 494 at (10, 20).
// The fifth field may be missing, which counts as normal; 1 means maximised. A right edge equal to
// the left one, or a bottom above the top (514 - 520 = -6), makes the value unusable and the
// default size applies.
TEST_F(ReminderWindow, RestoresAndStoresItsPlacement)
{
    const struct {
        const char *name;
        const char *sizeRem; // nullptr: no such key
        std::optional<QRect> before; // the geometry before the first paint, where it is fixed
        QSize beforeSize;
        bool maximised;
        QSize afterSize; // after the first paint (normal windows only)
    } cases[] = {
        { "no setting", nullptr, std::nullopt, { 700, 494 }, false, { 698, 492 } },
        // A stored placement comes back as it was stored: only the default size loses 2 pixels.
        { "normal", "10,20,710,514,0", QRect(10, 20, 700, 494), { 700, 494 }, false, { 700, 494 } },
        { "four fields", "10,20,710,514", QRect(10, 20, 700, 494), { 700, 494 }, false, { 700, 494 } },
        { "zero width", "10,20,10,514,0", std::nullopt, { 700, 494 }, false, { 698, 492 } },
        { "negative height", "10,520,710,514,0", std::nullopt, { 700, 494 }, false, { 698, 492 } },
        { "maximised", "10,20,710,514,1", std::nullopt, { 700, 494 }, true, {} },
    };
    for (const auto &c : cases) {
        WriteSettings(c.sizeRem ? std::string("[Main]\r\nSizeRem=") + c.sizeRem + "\r\n" : "[Main]\r\n");
        Window window = MakeWindow(NoticeBirthdayNotice());
        // Set-up is called directly, so that the geometry can be read before the window is first
        // shown; the maximised state only takes effect with show().
        window->OnInitDialog();
        EXPECT_EQ(window->size(), c.beforeSize) << c.name;
        if (c.before) {
            EXPECT_EQ(window->geometry(), *c.before) << c.name;
        }
        EXPECT_EQ(window->minimumSize(), QSize(600, 450)) << c.name;

        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << c.name;
        EXPECT_EQ(window->isMaximized(), c.maximised) << c.name;
        if (!c.maximised) {
            // The default size shrinks from 700 x 494 to 698 x 492 only after the window has
            // appeared, so the test waits for the final size.
            EXPECT_TRUE(WaitFor([&] { return window->size() == c.afterSize; }))
                << c.name << ": " << window->width() << "x" << window->height();
        }
        QApplication::processEvents();

        // Read before closing, because closing is what stores the placement this is compared with.
        const QRect normal = window->normalGeometry();
        window->close();
        EXPECT_FALSE(window->isVisible()) << c.name;
        if (c.maximised) {
            // The window's own size is kept for when it is restored.
            EXPECT_EQ(SizeRem(), "10,20,710,514,1") << c.name;
        } else {
            EXPECT_EQ(normal.size(), c.afterSize) << c.name;
            EXPECT_EQ(SizeRem(), SizeRemOf(normal)) << c.name;
        }
    }
}

// Start after start, the stored placement neither shrinks nor moves, and a value that does not
// fit the screen (too large, off every screen) is brought onto it and stored as it was shown.
// The window system may move a window at the screen's edge by its frame once (the offscreen
// platform keeps the frame on the screen, as window managers do); from then on it stays.
TEST_F(ReminderWindow, StoredPlacementSurvivesEveryStartAndComesOntoTheScreen)
{
    // The available area leaves out panels and docks, and it is the area that "huge" has to fill
    // exactly.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected rectangles below assume that a 700 by 494 window fits; on a smaller screen they
    // would not hold.
    ASSERT_GE(screen.width(), 700);
    ASSERT_GE(screen.height(), 494);
    // A window beyond the right and bottom edges is moved, not shrunk, until its far corner meets
    // the screen's. As QRect::right() is the last pixel inside, a screen 800 wide from 0 gives 799
    // + 1 - 700 = 100 for x. One beyond the upper left goes to the screen's corner. Only a window
    // larger than the screen loses size.
    const struct {
        const char *name;
        std::string sizeRem;
        QRect fitted;
    } cases[] = {
        { "on the screen", "10,20,710,514,0", QRect(10, 20, 700, 494) },
        { "huge", "0,0,100000,100000,0", screen },
        { "far off", "30000,30000,30700,30494,0",
            QRect(screen.right() + 1 - 700, screen.bottom() + 1 - 494, 700, 494) },
        { "above and left", "-5000,-3000,-4300,-2506,0", QRect(screen.topLeft(), QSize(700, 494)) },
    };
    for (const auto &c : cases) {
        // Written once, outside the inner loop: the second and third start read what the previous
        // close stored, which is how a drift would add up and show.
        WriteSettings("[Main]\r\nSizeRem=" + c.sizeRem + "\r\n");
        std::string firstStored;
        for (int start = 1; start <= 3; ++start) {
            Window window = ShowWindow(NoticeBirthdayNotice());
            const QRect shown = window->geometry();
            EXPECT_EQ(shown.size(), c.fitted.size()) << c.name << ", start " << start;
            // Taken while the window is still shown, since the frame belongs to the native window.
            // It bounds how far the position may be off; the size has to match exactly.
            const QMargins frame = window->windowHandle()->frameMargins();
            EXPECT_LE(std::abs(shown.x() - c.fitted.x()), frame.left()) << c.name << ", start " << start;
            EXPECT_LE(std::abs(shown.y() - c.fitted.y()), frame.top()) << c.name << ", start " << start;
            window->close();
            EXPECT_EQ(SizeRem(), SizeRemOf(shown)) << c.name << ", start " << start;
            if (start == 1)
                firstStored = SizeRem();
            EXPECT_EQ(SizeRem(), firstStored) << c.name << ", start " << start;
        }
    }
}

// A desktop that ignores the minimised state shows the window: it is laid out as any other.
TEST_F(ReminderWindow, AWindowRestoredMinimisedIsLaidOut)
{
    // State -1 is minimised; the rectangle before it is still the window's normal one.
    WriteSettings("[Main]\r\nSizeRem=10,20,710,514,-1\r\n");
    Window window = ShowWindow(NoticeBirthdayNotice());
    ASSERT_TRUE(window->isMinimized()) << "the platform keeps the state it was given";
    // bottom() + 1 is the first pixel below the control, so these are the same gaps of 10 and 20
    // pixels to the window's lower edge as in any other window.
    EXPECT_EQ(window->DontRemindBox()->geometry().bottom() + 1, window->height() - 10);
    EXPECT_EQ(window->ButtonColumn()->geometry().bottom() + 1, window->height() - 20);
}

TEST_F(ReminderWindow, CannotBeMadeSmallerThanItsMinimum)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    window->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(600, 450));
}

// The tick is only a mark while the row is selected. When the selection leaves the row, its event
// and date are recorded and the box is reset for the new row. The list of three has advance
// notices in rows 0 and 2 and an event of today in row 1, where the box is disabled.
TEST_F(ReminderWindow, TheCheckBoxRecordsTheRowItWasTickedForWhenTheSelectionMoves)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    QCheckBox &box = *window->DontRemindBox();
    ReminderListBox &list = *window->ListBox();
    // The keys below go to the focused widget, so the test is meaningless unless the window starts
    // with the list focused.
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(window->CurSel(), 0);
    EXPECT_TRUE(box.isEnabled()) << "row 0 is an advance notice";
    const QString firstDetails = window->Details()->TextBox()->toPlainText();

    box.click();
    // Down, Home and End have to reach the list, not the check box.
    list.setFocus();
    Key(*window, Qt::Key_Down);
    EXPECT_EQ(window->CurSel(), 1);
    EXPECT_EQ(
        Records(m_suppressions), (std::vector<std::pair<uint32_t, TableDate>> { { 11, { 2026, 12, 24 } } }));
    // Both the tick and the enabled state must change with the row: a tick left standing would be
    // recorded for the wrong event at the next move.
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isEnabled()) << "row 1 falls today";
    EXPECT_NE(window->Details()->TextBox()->toPlainText(), firstDetails);

    Key(*window, Qt::Key_Down);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(m_suppressions.Count(), 1u) << "an unticked box records nothing";

    // Back to the first row: ticking it again records it a second time.
    Key(*window, Qt::Key_Home);
    EXPECT_EQ(window->CurSel(), 0);
    EXPECT_EQ(window->Details()->TextBox()->toPlainText(), firstDetails);
    box.click();
    list.setFocus();
    // End jumps from row 0 to row 2. The record is for the row that was left, whichever row comes
    // next, and the same event and date are appended again without a search for duplicates.
    Key(*window, Qt::Key_End);
    EXPECT_EQ(window->CurSel(), 2);
    EXPECT_EQ(Records(m_suppressions),
        (std::vector<std::pair<uint32_t, TableDate>> { { 11, { 2026, 12, 24 } }, { 11, { 2026, 12, 24 } } }));

    // The list keeps every row; a click on a row selects it as the keys do.
    ASSERT_EQ(list.GetCount(), 3);
    // visualRect() is in the viewport's coordinates, so the click is sent to the viewport and not
    // to the list widget.
    const QRect second = list.visualRect(list.model()->index(1, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    QApplication::processEvents();
    EXPECT_EQ(window->CurSel(), 1);
    EXPECT_FALSE(box.isEnabled());
}

// A box that cannot be ticked for this row looks it: its text is greyed, not black.
TEST_F(ReminderWindow, TheDisabledCheckBoxIsGreyed)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    QCheckBox &box = *window->DontRemindBox();
    ASSERT_TRUE(box.isEnabled());
    // Grey levels run from 0 for black to 255 for white. The gap between the limits of 40 and 90
    // keeps the two states apart while leaving room for how the platform smooths the text.
    EXPECT_LT(DarkestTextLevel(box), 40) << "enabled: black text";
    window->ListBox()->setFocus();
    // Row 1 falls today, which is what disables the box.
    Key(*window, Qt::Key_Down);
    ASSERT_FALSE(box.isEnabled());
    EXPECT_GT(DarkestTextLevel(box), 90) << "disabled: grey text";
}

// The list shows where the keyboard acts while it has the keyboard: a dotted rectangle in the
// selected row's text colour, gone when the focus moves on.
TEST_F(ReminderWindow, TheListShowsAFocusCueWhileItHasTheKeyboard)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    ReminderListBox &list = *window->ListBox();
    list.setFocus();
    ASSERT_TRUE(WaitFor([&] { return list.hasFocus(); }));
    // The active colour group is the one that applies while the window has the focus.
    const QColor cue = list.palette().color(QPalette::Active, QPalette::HighlightedText);
    // Counts cue-coloured pixels among the first 40 of the selected row's top edge. A dotted line
    // sets every other one, about 20, so a limit of 15 allows for how the dots start. Only the
    // topmost pixel line is read, because the row's text has the same colour and would be counted
    // further down. The row is looked up at each call, so the count follows the selection.
    const auto cuePixelsOnTheSelectedRowsEdge = [&] {
        const QImage shown = list.viewport()->grab().toImage();
        const QRect row = list.visualRect(list.model()->index(list.GetCurSel(), 0));
        int count = 0;
        for (int x = row.left(); x < row.left() + 40; ++x)
            count += shown.pixelColor(x, row.top()) == cue ? 1 : 0;
        return count;
    };
    EXPECT_GE(cuePixelsOnTheSelectedRowsEdge(), 15) << "every other pixel of the row's top edge";
    Key(*window, Qt::Key_Down);
    EXPECT_GE(cuePixelsOnTheSelectedRowsEdge(), 15) << "the cue follows the selection";
    Key(*window, Qt::Key_Tab);
    // If Tab left the focus in the list, the count of 0 below would be checked in the wrong state.
    ASSERT_FALSE(list.hasFocus());
    EXPECT_EQ(cuePixelsOnTheSelectedRowsEdge(), 0);
}

TEST_F(ReminderWindow, EscapeEndsWithoutTheClosingSteps)
{
    const std::string settings = "[Main]\r\nSizeRem=10,20,710,514,0\r\n";
    WriteSettings(settings);
    Window window = ShowWindow(NoticeBirthdayNotice());
    // Ticked on purpose: Escape has to drop a mark that a normal close would record.
    window->DontRemindBox()->click();
    window->ListBox()->setFocus();
    Key(*window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(m_suppressions.IsEmpty());
    EXPECT_EQ(ReadSettings(), settings);
}

// Both ways out record the ticked row and store the placement, and differ only in the result:
// closing gives Rejected, the exit command Accepted.
TEST_F(ReminderWindow, TheCloseBoxAndExitRunTheClosingSteps)
{
    const struct {
        const char *name;
        std::function<void(CZizoridevDlg &)> end;
        int result;
    } cases[] = {
        { "close box", [](CZizoridevDlg &w) { w.close(); }, QDialog::Rejected },
        { "exit command", [](CZizoridevDlg &w) { w.OnCommand(10083); }, QDialog::Accepted },
    };
    for (const auto &c : cases) {
        // No placement is stored yet, so the one found afterwards can only come from the closing
        // steps.
        WriteSettings("[Main]\r\nNoRem=\r\n");
        // The records of the previous case would otherwise be counted in this one.
        m_suppressions.Clear();
        Window window = ShowWindow(NoticeBirthdayNotice());
        window->DontRemindBox()->click();
        // Taken before the end, as the window's geometry at that moment is what has to be stored.
        const QRect normal = window->normalGeometry();
        c.end(*window);
        EXPECT_FALSE(window->isVisible()) << c.name;
        EXPECT_EQ(window->result(), c.result) << c.name;
        EXPECT_EQ(Records(m_suppressions),
            (std::vector<std::pair<uint32_t, TableDate>> { { 11, { 2026, 12, 24 } } }))
            << c.name;
        EXPECT_EQ(SizeRem(), SizeRemOf(normal)) << c.name;
    }
}

// A dialog normally answers Enter by pressing its default button. Here it must not close the
// window, move the selection or tick the box, whichever of the two controls has the focus. Qt
// reports the main key as Return and the keypad's as Enter, so both are sent.
TEST_F(ReminderWindow, EnterDoesNothing)
{
    const std::string settings = "[Main]\r\n";
    WriteSettings(settings);
    Window window = ShowWindow(NoticeBirthdayNotice());
    for (QWidget *target :
        { static_cast<QWidget *>(window->ListBox()), static_cast<QWidget *>(window->DontRemindBox()) }) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QApplication::processEvents();
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurSel(), 0);
    EXPECT_FALSE(window->DontRemindBox()->isChecked());
    EXPECT_EQ(ReadSettings(), settings);
}

TEST_F(ReminderWindow, KeyboardAndScreenReadersReachEveryControl)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    // Tab goes from the list to the check box and the details text, then to the buttons.
    std::vector<QWidget *> order { QApplication::focusWidget() };
    // The third Tab is pressed inside the details text, so it also shows that the text box passes
    // the key on instead of keeping it.
    for (int i = 0; i < 3; ++i) {
        Key(*window, Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(order,
        (std::vector<QWidget *> { window->ListBox(), window->DontRemindBox(), window->Details()->TextBox(),
            window->ButtonColumn()->Strip() }));

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window->ListBox());
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    // Children without a name are skipped; the named ones must be the rows in list order. An event
    // of today is read without a date, the others with day and month in front.
    for (int i = 0; i < list->childCount(); ++i) {
        const QString name = list->child(i)->text(QAccessible::Name);
        if (!name.isEmpty())
            names.push_back(name.toStdString());
    }
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "(24/12) Erik - Notice", "Anna - 34th Birthday", "(28/12) Piano recital" }));
}

TEST_F(ReminderWindow, TheContextMenuKeyShowsTheAboutEntry)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[]
        = { { "Menu key", Qt::Key_Menu, Qt::NoModifier }, { "Shift+F10", Qt::Key_F10, Qt::ShiftModifier } };
    for (const auto &c : cases) {
        window->ListBox()->setFocus();
        // Starts empty in each round, so if no menu appears the comparison fails instead of seeing
        // the previous entries.
        QStringList entries;
        // The menu runs modally: read it and close it from inside.
        QTimer::singleShot(100, window.get(), [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    entries << action->text();
                menu->close();
            }
        });
        QTest::keyClick(window->ListBox(), c.key, c.modifiers);
        // Longer than the timer's 100 ms: if the key opens no menu, the callback still runs while
        // the variable it refers to exists.
        QTest::qWait(200);
        EXPECT_EQ(entries, QStringList { "&About Valmor Zizoridev..." }) << c.name;
    }
}

TEST_F(ReminderWindow, AltAOpensTheAboutEntry)
{
    Window window = ShowWindow(NoticeBirthdayNotice());
    ASSERT_NE(window->AboutAction(), nullptr);
    EXPECT_EQ(window->AboutAction()->text(), "&About Valmor Zizoridev...");
    // Counts the action itself, so that the shortcut is seen to go through the menu entry and to
    // fire once.
    QSignalSpy triggered(window->AboutAction(), &QAction::triggered);
    // The about box opens modally without an owner; it is closed as soon as it shows.
    QString aboutCaption;
    bool ownerless = false;
    // The key press below does not return until the about box is closed. The timer is therefore
    // set first and fires inside the box's own event loop. If no about box is open then, the
    // caption stays empty and the test fails.
    QTimer::singleShot(0, [&] {
        if (auto *about = dynamic_cast<WAboutBox *>(QApplication::activeModalWidget())) {
            aboutCaption = about->windowTitle();
            ownerless = about->parentWidget() == nullptr;
            about->accept();
        }
    });
    Key(*window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(aboutCaption, "About Valmor Kinloom Zizoridev");
    EXPECT_TRUE(ownerless);
    EXPECT_TRUE(window->isVisible());
}

// The value is compared with its case: "FamilyTree" selects one button set, while "familytree" and
// an empty value both give the other.
TEST_F(ReminderWindow, LaunchChoosesTheButtonSetAndTheColumnTakesThePlaceholdersCorner)
{
    const struct {
        const char *launch;
        int bitmap;
        int thirdCommand;
    } cases[] = {
        { "FamilyTree", 163, 10086 },
        { "familytree", 143, 10084 },
        { "", 143, 10084 },
    };
    for (const auto &c : cases) {
        WriteSettings(std::string("[Main]\r\nLaunch=") + c.launch + "\r\n");
        Window window = MakeWindow(NoticeBirthdayNotice());
        // Read before set-up, which hides the placeholder and puts the button column at its
        // corner.
        const QRect placeholder = window->findChild<QWidget *>("5000")->geometry();
        window->OnInitDialog();
        EXPECT_EQ(window->Buttons().picture, c.bitmap) << c.launch;
        // The next line indexes the table, so a wrong size has to stop the test here.
        ASSERT_EQ(window->Buttons().table.size(), 4u);
        EXPECT_EQ(window->Buttons().table[2].idCommand, c.thirdCommand) << c.launch;
        // The window has not been shown, so isVisible() would be false for every control.
        // isVisibleTo() asks whether the placeholder itself was hidden.
        EXPECT_FALSE(window->findChild<QWidget *>("5000")->isVisibleTo(window.get()));
        EXPECT_EQ(window->ButtonColumn()->geometry(), QRect(placeholder.topLeft(), QSize(166, 112)))
            << c.launch;
    }
}
