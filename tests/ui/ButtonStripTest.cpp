/*
 * Checks a column of picture buttons through its visible effects: the commands it sends, the
 * button it reports as current and the pixels it draws. Tests that need a live widget build a
 * Column, which puts a ButtonFrame in a window and collects command ids; mouse steps reach the
 * strip as synthetic events through Perform, keys through QTest. Pixels are read in two ways:
 * grab() paints the strip afresh and shows how a state looks, while OnScreen reads what the window
 * last received and so also shows a frame that was not painted over. FramedButtons needs the
 * Parchment background set first.
 */
#include "ui/ButtonFrame.h"
#include "ui/ButtonTables.h"
#include "ui/KeyColourDrawing.h"
#include "ui/PictureButtonStrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr QRgb Silver = qRgb(192, 192, 192);
// The same three values the tests pass to SetBackColor; the two must agree, as FramedButtons
// compares with this colour.
constexpr QRgb Parchment = qRgb(226, 209, 184);

// A main window stand-in holding a button column, recording the commands it is sent.
struct Column {
    explicit Column(std::span<const ButtonRecord> table = CardloftButtons, int picture = CardloftPicture)
    {
        window.resize(300, 300);
        elsewhere->setGeometry(200, 20, 80, 24); // clear of the column
        // The rest of Column relies on this call, because strip() dereferences what frame->Strip()
        // returns.
        EXPECT_TRUE(frame->Create(10, 20, picture, ButtonPictureWidth, ButtonPictureHeight, table, 5001));
        frame->SetCommandHandler([this](int id) {
            sent.push_back(id);
            // Taken inside the handler, the one moment at which the strip's state during a command
            // can be seen.
            enabledWhileRunning = strip().isEnabled();
        });
        window.show();
    }
    PictureButtonStrip &strip() const { return *frame->Strip(); }
    // The centre of button k (counting buttons only).
    QPoint Centre(int k) const
    {
        int seen = 0;
        for (const StripItem &item : strip().Items()) {
            // The count goes up only past the separator test, so in a table of button, separator,
            // button, k = 1 gives the third item.
            if (!item.separator && seen++ == k)
                return item.rect.center();
        }
        // An index past the last button gives a point outside the strip instead of a wrong button.
        return { -1, -1 };
    }

    // Where the keyboard is when it is not in the strip.
    void FocusElsewhere()
    {
        // Qt gives a widget the keyboard only while its window is active, so the wait has to come
        // before setFocus.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus(Qt::OtherFocusReason);
    }

    // Declared first because the two children below take its address as their parent; it also
    // deletes them, so the raw pointers need no delete.
    QWidget window;
    ButtonFrame *frame = new ButtonFrame(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);
    std::vector<int> sent;
    // Starts true so that a test expecting false fails if no command ran at all.
    bool enabledWhileRunning = true;
};

// The strip as the screen shows it: the window's backing store, which keeps whatever was painted
// last, not a fresh paint of the strip's present state.
QImage OnScreen(const Column &column)
{
    // Qt queues repaints, so they have to run before the grab, or it would show the state before
    // the last step.
    QApplication::processEvents();
    const PictureButtonStrip &strip = column.strip();
    // grabWindow counts from the window's corner, where the strip lies at (10, 20), hence the
    // mapping.
    const QPoint at = strip.mapTo(&column.window, QPoint(0, 0));
    return column.window.screen()
        ->grabWindow(column.window.winId(), at.x(), at.y(), strip.width(), strip.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The buttons whose raised or sunken frame the image shows (its top-left corner is not the
// background).
std::vector<int> FramedButtons(const Column &column, const QImage &shown)
{
    std::vector<int> framed;
    int k = 0;
    for (const StripItem &item : column.strip().Items()) {
        if (item.separator)
            continue;
        // Without the Parchment background a button at rest would fail this comparison too and
        // count as framed. k skips separators as Column::Centre does, so the result can be
        // compared with the index given to Perform.
        if (shown.pixel(item.rect.topLeft()) != Parchment)
            framed.push_back(k);
        ++k;
    }
    return framed;
}

enum class Step { Move, Press, Release, DoubleClick, Leave, Hide, Show };
// The button index matters to the mouse steps only; Leave, Hide and Show ignore it.
struct Action {
    Step step;
    int button = -1; // -1: a point outside every button
};

// sendEvent delivers before it returns, so the strip's state and the commands sent can be checked
// straight after a call.
void Perform(Column &column, const Action &action)
{
    PictureButtonStrip &strip = column.strip();
    // For -1 the point is 10 pixels above the strip's top edge.
    const QPointF at = action.button >= 0 ? QPointF(column.Centre(action.button)) : QPointF(80, -10);
    // A move during a press must say that the left button is still down, as Qt does in a drag. The
    // strip's own PressedButton decides it, so a sequence need not spell it out.
    const Qt::MouseButtons held = strip.PressedButton() >= 0 ? Qt::LeftButton : Qt::NoButton;
    switch (action.step) {
    case Step::Move: {
        QMouseEvent move(QEvent::MouseMove, at, strip.mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&strip, &move);
        break;
    }
    case Step::Press:
    case Step::Release:
    case Step::DoubleClick: {
        const QEvent::Type type = action.step == Step::Press ? QEvent::MouseButtonPress
            : action.step == Step::Release                   ? QEvent::MouseButtonRelease
                                                             : QEvent::MouseButtonDblClick;
        // Qt reports the buttons that are down after the event: none on a release, the left one on
        // a press or double click.
        const Qt::MouseButtons after = action.step == Step::Release ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, strip.mapToGlobal(at), Qt::LeftButton, after, Qt::NoModifier);
        QApplication::sendEvent(&strip, &event);
        break;
    }
    case Step::Leave: {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&strip, &leave);
        break;
    }
    case Step::Hide:
        // The frame is hidden, not the strip, so the strip goes out of sight as its child.
        column.frame->hide();
        break;
    case Step::Show:
        column.frame->show();
        break;
    }
}

TEST(ButtonStripTest, MouseSequences)
{
    using S = Step;
    struct Case {
        const char *name;
        std::vector<Action> actions;
        std::vector<int> sent;
        int hot;
    };
    // A command is expected only when the release falls on the button that was pressed, whatever
    // the pointer crossed in between. In the fourth case, whose name counts from 1, button 0 is
    // pressed and released over 1: nothing is sent and 1 is left current. The double click follows
    // Qt's order, where the second press arrives as DoubleClick, and must not send the command
    // again. After Hide and Show no button is current, as no move has come since.
    const Case cases[] = {
        { "hover", { { S::Move, 2 } }, {}, 2 },
        { "click", { { S::Move, 0 }, { S::Press, 0 }, { S::Release, 0 } }, { command::StartFamilyTree }, 0 },
        { "click without a move first", { { S::Press, 3 }, { S::Release, 3 } }, { command::Help }, 3 },
        { "press 1, release over 2", { { S::Move, 0 }, { S::Press, 0 }, { S::Move, 1 }, { S::Release, 1 } },
            {}, 1 },
        { "leave and come back",
            { { S::Move, 1 }, { S::Press, 1 }, { S::Move, -1 }, { S::Move, 1 }, { S::Release, 1 } },
            { command::Exit }, 1 },
        { "leave and release outside", { { S::Press, 1 }, { S::Move, -1 }, { S::Release, -1 } }, {}, -1 },
        { "via another button and back",
            { { S::Press, 2 }, { S::Move, 3 }, { S::Move, 2 }, { S::Release, 2 } },
            { command::StartCardloft }, 2 },
        { "double click sends once",
            { { S::Press, 2 }, { S::Release, 2 }, { S::DoubleClick, 2 }, { S::Release, 2 } },
            { command::StartCardloft }, 2 },
        { "moving out of the strip", { { S::Move, 1 }, { S::Move, -1 } }, {}, -1 },
        { "leaving the window", { { S::Move, 1 }, { S::Leave } }, {}, -1 },
        { "hiding clears the frame", { { S::Move, 1 }, { S::Hide }, { S::Show } }, {}, -1 },
    };
    for (const Case &c : cases) {
        // A new column for each case keeps the commands and the current button of one out of the
        // next.
        Column column;
        for (const Action &action : c.actions)
            Perform(column, action);
        EXPECT_EQ(column.sent, c.sent) << c.name;
        EXPECT_EQ(column.strip().HotButton(), c.hot) << c.name;
        EXPECT_EQ(column.strip().PressedButton(), -1) << c.name;
        EXPECT_TRUE(column.strip().isEnabled()) << c.name;
    }
}

TEST(ButtonStripTest, StripIsDisabledWhileItsCommandRuns)
{
    Column column;
    Perform(column, { Step::Press, 1 });
    Perform(column, { Step::Release, 1 });
    ASSERT_EQ(column.sent, std::vector<int> { command::Exit });
    // A disabled widget gets no clicks from Qt, so no second command can start from the mouse
    // while the handler runs; the strip must be enabled again once the release has been handled.
    EXPECT_FALSE(column.enabledWhileRunning);
    EXPECT_TRUE(column.strip().isEnabled());
}

TEST(ButtonStripTest, FramePlacesTheColumnAndTheStripFillsIt)
{
    Column column;
    // A button is its picture plus 3 pixels on every side, 160 + 6 wide and 22 + 6 high, so four
    // of them take 112 pixels.
    EXPECT_EQ(column.frame->geometry(), QRect(10, 20, 166, 4 * 28));
    EXPECT_EQ(column.strip().geometry(), QRect(0, 0, 166, 4 * 28));
    EXPECT_EQ(column.frame->ControlId(), 5001);
    // With no buttons in the table Create returns false.
    EXPECT_FALSE(ButtonFrame().Create(0, 0, CardloftPicture, 160, 22, {}, 5001));
}

TEST(ButtonStripTest, ButtonSetFollowsTheLaunchSetting)
{
    EXPECT_EQ(ChooseButtonSet("FamilyTree", "FamilyTree").picture, StemvalePicture);
    EXPECT_EQ(ChooseButtonSet("FamilyTree", "FamilyTree").table[2].idCommand, command::StartStemvale);
    // Only an exact match picks the other set; empty, differently cased or padded text falls back
    // to this one.
    for (const char *other : { "", "familytree", "FamilyTree ", "Cardloft" }) {
        EXPECT_EQ(ChooseButtonSet(other, "FamilyTree").picture, CardloftPicture) << other;
        EXPECT_EQ(ChooseButtonSet(other, "FamilyTree").table[2].idCommand, command::StartCardloft) << other;
    }
}

// A separator takes 4 pixels, and the button after it still shows the next slice.
TEST(ButtonStripTest, SeparatorMovesTheNextButtonDownWithItsOwnSlice)
{
    const std::vector<ButtonRecord> table = {
        PlainButton(0, command::StartFamilyTree),
        { 0, 0, 0, ButtonStyleSeparator, { 0, 0 }, 0, 0 },
        PlainButton(7, command::Exit),
    };
    const std::vector<StripItem> items = StripLayout(table, 166, 22);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].rect, QRect(0, 0, 166, 28));
    EXPECT_EQ(items[1].rect, QRect(0, 28, 166, 4));
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].rect, QRect(0, 32, 166, 28));
    // The slice number counts buttons, not records: the separator takes none, so the third record
    // gets slice 1.
    EXPECT_EQ(items[2].picture, 1);

    Column column(table);
    const QImage shown = column.strip().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = LoadPicture(CardloftPicture).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    // The button starts at y = 32 and its picture 3 pixels further in, at 35; slice 1 starts at x
    // = 1 * 160 in the picture.
    EXPECT_EQ(shown.copy(3, 35, 160, 22), picture.copy(160, 0, 160, 22));
    EXPECT_EQ(shown.copy(3, 3, 160, 22), picture.copy(0, 0, 160, 22));
    // The etched line: shadow over highlight, 2 pixels into the separator.
    const QPalette palette = column.strip().palette();
    EXPECT_EQ(shown.pixel(80, 30), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(shown.pixel(80, 31), palette.color(QPalette::Light).rgb());
}

TEST(ButtonStripTest, SilverShowsTheBackgroundOnceItIsSet)
{
    const QImage picture = LoadPicture(CardloftPicture).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(800, 22));
    QPoint silver(-1, -1), ink(-1, -1);
    // Looks through the first slice, column by column, for one silver and one black pixel. -1
    // means not found yet, and the assertions below stop the test before such a point is used.
    for (int x = 0; x < 160 && (silver.x() < 0 || ink.x() < 0); ++x) {
        for (int y = 0; y < 22; ++y) {
            if (picture.pixel(x, y) == Silver && silver.x() < 0)
                silver = { x, y };
            if (picture.pixel(x, y) == qRgb(0, 0, 0) && ink.x() < 0)
                ink = { x, y };
        }
    }
    ASSERT_GE(silver.x(), 0);
    ASSERT_GE(ink.x(), 0);
    const QPoint offset(3, 3);

    // With no background colour set, silver is drawn like any other colour of the picture.
    Column before;
    const QImage plain = before.strip().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(plain.pixel(silver + offset), Silver);
    EXPECT_EQ(plain.pixel(1, 1), before.strip().palette().color(QPalette::Button).rgb()); // the face around

    Column after;
    after.frame->SetBackColor(226, 209, 184);
    const QImage keyed = after.strip().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(keyed.pixel(silver + offset), Parchment);
    // Just silver gives way to the background; black stays, so the picture is not recoloured as a
    // whole.
    EXPECT_EQ(keyed.pixel(ink + offset), qRgb(0, 0, 0));
    EXPECT_EQ(keyed.pixel(1, 1), Parchment);
}

TEST(ButtonStripTest, HotButtonIsRaisedAndPressedButtonSunken)
{
    Column column;
    column.frame->SetBackColor(226, 209, 184);
    const QPalette palette = column.strip().palette();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    const QRect second = column.strip().Items()[1].rect; // (0, 28) to (165, 55)

    Perform(column, { Step::Move, 1 });
    QImage shown = column.strip().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(second.topLeft()), light);
    // The corners show which edge wins: the light left edge runs down to the bottom row, while the
    // dark right edge runs up to the top row.
    EXPECT_EQ(shown.pixel(second.left(), second.bottom()), light);
    EXPECT_EQ(shown.pixel(second.right(), second.top()), dark);
    EXPECT_EQ(shown.pixel(second.bottomRight()), dark);
    EXPECT_EQ(shown.pixel(second.center().x(), second.bottom()), dark);
    EXPECT_EQ(shown.pixel(0, 0), Parchment); // the other buttons have no frame

    Perform(column, { Step::Press, 1 });
    shown = column.strip().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pressing swaps the two colours at the same corners.
    EXPECT_EQ(shown.pixel(second.topLeft()), dark);
    EXPECT_EQ(shown.pixel(second.bottomRight()), light);
}

TEST(ButtonStripTest, ScreenShowsOnlyTheCurrentButtonFramed)
{
    Column column;
    column.frame->SetBackColor(226, 209, 184);
    column.FocusElsewhere();
    // The baseline: with the keyboard elsewhere and no move sent, a frame already showing would
    // make the hover checks below meaningless.
    ASSERT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> {});

    for (int k = 0; k < 4; ++k) {
        Perform(column, { Step::Move, k });
        EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> { k }) << "hovering " << k;
    }
    // Button 3 is pressed and let go over 0; the screen must have lost the frame of 3 as well as
    // gained that of 0.
    Perform(column, { Step::Press, 3 });
    Perform(column, { Step::Move, 0 });
    Perform(column, { Step::Release, 0 });
    EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> { 0 }) << "released over another";
    Perform(column, { Step::Move, -1 });
    EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> {}) << "moved off the strip";

    column.strip().setFocus(Qt::TabFocusReason);
    // Tab focus makes button 0 current, so three presses of Down reach 1, 2 and 3.
    for (int k = 1; k < 4; ++k) {
        QTest::keyClick(&column.strip(), Qt::Key_Down);
        EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> { k }) << "key down to " << k;
    }
    column.elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> {}) << "focus gone";
}

// A shortcut runs its button's command without making that button the current one: the screen
// shows no frame, and Tab into the strip starts at the first button.
TEST(ButtonStripTest, ShortcutLeavesNoButtonCurrent)
{
    Column column;
    column.frame->SetBackColor(226, 209, 184);
    column.frame->AddShortcut(QKeySequence(Qt::Key_F1), command::Help);
    column.FocusElsewhere();

    // The key goes to the window, not to the strip, so the command can come only by way of the
    // shortcut.
    QTest::keyClick(&column.window, Qt::Key_F1);
    ASSERT_EQ(column.sent, std::vector<int> { command::Help });
    EXPECT_EQ(column.strip().HotButton(), -1);
    EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> {});

    column.strip().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(column.strip().HotButton(), 0);
    EXPECT_EQ(FramedButtons(column, OnScreen(column)), std::vector<int> { 0 });

    // With the strip in use from the keyboard, a shortcut leaves its current button as it was.
    QTest::keyClick(&column.strip(), Qt::Key_Down);
    QTest::keyClick(&column.window, Qt::Key_F1);
    // The list is not cleared in between, so it holds the command of the first F1 as well.
    EXPECT_EQ(column.sent, (std::vector<int> { command::Help, command::Help }));
    // Qt takes the focus from a widget that gets disabled, so any disabling around the command
    // must end with the focus back on the strip.
    EXPECT_TRUE(column.strip().hasFocus());
    EXPECT_EQ(column.strip().HotButton(), 1);

    // Shift+Tab comes in from below: the last button.
    column.elsewhere->setFocus(Qt::TabFocusReason);
    column.strip().setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(column.strip().HotButton(), 3);
}

TEST(ButtonStripTest, KeyboardReachesEveryCommand)
{
    Column column;
    for (const auto &[id, label] : ButtonLabels)
        column.frame->SetButtonLabel(id, label);
    column.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&column.window));
    column.strip().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(column.strip().HotButton(), 0);
    // The strip is a single widget to Qt, so its accessible name has to change with the current
    // button; the text comes from the labels set above.
    EXPECT_EQ(column.strip().accessibleName(), "Start Kinloom (Alt+K)");
    QTest::keyClick(&column.strip(), Qt::Key_Down);
    EXPECT_EQ(column.strip().accessibleName(), "Exit Valmor Zizoridev (Alt+X)");
    // From button 1, Down reaches 2 and Space sends its command; three presses of Up then go to 1,
    // 0 and 3, and Return sends the command of 3.
    QTest::keyClick(&column.strip(), Qt::Key_Down);
    QTest::keyClick(&column.strip(), Qt::Key_Space);
    QTest::keyClick(&column.strip(), Qt::Key_Up);
    QTest::keyClick(&column.strip(), Qt::Key_Up);
    QTest::keyClick(&column.strip(), Qt::Key_Up); // wraps round to the last button
    QTest::keyClick(&column.strip(), Qt::Key_Return);
    EXPECT_EQ(column.sent, (std::vector<int> { command::StartCardloft, command::Help }));
    EXPECT_FALSE(column.enabledWhileRunning);

    column.sent.clear();
    column.frame->AddShortcut(QKeySequence(Qt::ALT | Qt::Key_X), command::Exit);
    column.frame->AddShortcut(QKeySequence(Qt::Key_F1), command::Help);
    // Button 3 is still current from the keys above, yet Alt+X sends the command of button 1: a
    // shortcut goes by its own id, not by the current button.
    QTest::keyClick(&column.window, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(&column.window, Qt::Key_F1);
    EXPECT_EQ(column.sent, (std::vector<int> { command::Exit, command::Help }));
}

} // namespace
