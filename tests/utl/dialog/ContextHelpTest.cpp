/*
 * Checks that a request for help on a dialog's control ends in the right text at the right place,
 * both by direct calls and by the events Qt delivers. The control's id is looked up in the help
 * table of its dialog, the number found there selects a topic in the help file, and an engine
 * displays the text. A recording engine takes the place of the real display, so a test can read
 * back text, position and control. That engine is set for the whole process, so it has to be unset
 * again before it is destroyed.
 */
#include "utl/dialog/ContextHelp.h"
#include "help/HelpFile.h"
#include "tests/support/TempFolder.h"
#include "utl/dialog/ControlId.h"
#include "utl/dialog/HelpTables.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int SystemInfoDialog = 20576;
constexpr int DialogWithoutTable = 102;

// Records what the help engine was asked to show; the topic texts come from the real help file.
class RecordingEngine : public HelpEngine {
public:
    // The control is only pointed to, so an entry is good for as long as the dialog lives.
    struct Shown {
        QPoint pos;
        QString text;
        QWidget *control;
    };
    void ShowPopup(const QPoint &globalPos, const QString &text, QWidget *control) override
    {
        popups.push_back({ globalPos, text, control });
    }
    // The result stands for the user's choice: true means "What's This?" was picked and a pop-up
    // should follow, false that the menu was left.
    bool ShowContextMenu(const QPoint &globalPos, QWidget *control) override
    {
        menus.push_back({ globalPos, {}, control });
        return chooseWhatsThis;
    }

    std::vector<Shown> popups;
    std::vector<Shown> menus;
    bool chooseWhatsThis = true;
};

// A dialog laid out like the system-information dialog, with a help file of its topics.
class ContextHelpTest : public testing::Test {
protected:
    ContextHelpTest()
    {
        // Each topic has a number, a title and a body; only the body is shown, without its final
        // line break. There is deliberately no topic for the save button, which gives the tests a
        // control that is in the table but not in the file.
        zztest::WriteFile(m_folder / "vkl.hlp",
            "VKLHELP 1\n@topic 1 Contents\nContents.\n"
            "@topic 1342177338 Close\nCloses the window.\n"
            "@topic 1342177339 Category\nChoose a category.\n"
            "@topic 1342177340 List\nThe facts, one per line.\n");
        m_helpFile = QString::fromStdString((m_folder / "vkl.hlp").string());

        auto *layout = new QVBoxLayout(&m_dialog);
        // The label's 0 means that it gets no id at all, so no table entry can match it.
        for (auto [widget, id] : { std::pair<QWidget *, int> { m_combo, 100 }, { m_list, 101 },
                 { m_close, 8 }, { m_save, 102 }, { m_label, 0 } }) {
            layout->addWidget(widget);
            if (id)
                UtlSetControlId(widget, id);
        }
        m_dialog.resize(300, 400);
        UtlInstallContextHelp(&m_dialog, SystemInfoDialog, m_helpFile);
        m_dialog.show();
        UtlSetHelpEngine(&m_engine);
    }
    // The destructor's body runs before the members go, so the process never keeps a pointer to a
    // destroyed engine.
    ~ContextHelpTest() override { UtlSetHelpEngine(nullptr); }

    QPoint GlobalCentre(QWidget *w) const { return w->mapToGlobal(w->rect().center()); }

    zztest::TempFolder m_folder;
    QString m_helpFile;
    RecordingEngine m_engine;
    QDialog m_dialog;
    // Created without a parent; adding them to the layout makes them children of the dialog, which
    // then deletes them.
    QComboBox *m_combo = new QComboBox;
    QListWidget *m_list = new QListWidget;
    QPushButton *m_close = new QPushButton("Close");
    QPushButton *m_save = new QPushButton("&Save...");
    QLabel *m_label = new QLabel("A label");
};

TEST_F(ContextHelpTest, HelpRequestShowsTheControlsTopic)
{
    EXPECT_TRUE(UtlHelpRequest(m_helpFile, m_list, QPoint(5, 6), SystemInfoDialog));
    ASSERT_EQ(m_engine.popups.size(), 1u);
    EXPECT_EQ(m_engine.popups[0].text, "The facts, one per line.");
    EXPECT_EQ(m_engine.popups[0].pos, QPoint(5, 6));
    EXPECT_EQ(m_engine.popups[0].control, m_list);

    // The list's viewport is part of the list.
    EXPECT_TRUE(UtlHelpRequest(m_helpFile, m_list->viewport(), QPoint(), SystemInfoDialog));
    EXPECT_EQ(m_engine.popups.back().text, "The facts, one per line.");
}

// A dialog without a table gives false and shows nothing. With a table the request is handled in
// each case here, and the pop-up says what was lacking: an entry, a topic or the file itself.
TEST_F(ContextHelpTest, WhatTheHelpRequestShowsWithoutATopic)
{
    EXPECT_FALSE(UtlHelpRequest(m_helpFile, m_list, QPoint(), DialogWithoutTable));
    EXPECT_TRUE(m_engine.popups.empty());

    EXPECT_TRUE(UtlHelpRequest(m_helpFile, m_label, QPoint(), SystemInfoDialog)); // not in the table
    EXPECT_TRUE(UtlHelpRequest(m_helpFile, m_save, QPoint(), SystemInfoDialog)); // not in the file
    EXPECT_TRUE(UtlHelpRequest("/no/such/vkl.hlp", m_list, QPoint(), SystemInfoDialog));
    ASSERT_EQ(m_engine.popups.size(), 3u);
    EXPECT_EQ(m_engine.popups[0].text, UtlNoTopicText());
    EXPECT_EQ(m_engine.popups[1].text, "The help file has no topic for this item.");
    EXPECT_EQ(m_engine.popups[2].text, "The help file /no/such/vkl.hlp cannot be found.");
}

TEST_F(ContextHelpTest, RightClickInsideTheControlOffersWhatsThis)
{
    const QPoint click = GlobalCentre(m_list);
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_list, click, SystemInfoDialog));
    ASSERT_EQ(m_engine.menus.size(), 1u);
    EXPECT_EQ(m_engine.menus[0].pos, click);
    ASSERT_EQ(m_engine.popups.size(), 1u);
    EXPECT_EQ(m_engine.popups[0].text, "The facts, one per line.");

    // The menu left without choosing: no pop-up, still handled.
    m_engine.chooseWhatsThis = false;
    // The count of menus goes from 1 to 2 while the pop-ups stay at 1.
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_combo, GlobalCentre(m_combo), SystemInfoDialog));
    EXPECT_EQ(m_engine.menus.size(), 2u);
    EXPECT_EQ(m_engine.popups.size(), 1u);
}

TEST_F(ContextHelpTest, KeyboardRequestStandsForTheTopLeftCorner)
{
    // No point means the request came from the keyboard; the menu then opens 1 pixel inside the
    // control's corner.
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_close, std::nullopt, SystemInfoDialog));
    ASSERT_EQ(m_engine.menus.size(), 1u);
    EXPECT_EQ(m_engine.menus[0].pos, m_close->mapToGlobal(QPoint(1, 1)));
    EXPECT_EQ(m_engine.popups.at(0).text, "Closes the window.");
}

TEST_F(ContextHelpTest, PointOutsideTheControlIsNotHandled)
{
    const QPoint topLeft = m_list->mapToGlobal(QPoint(0, 0));
    // A control of width w covers the offsets 0 to w - 1, so the offset w is the first one
    // outside; the same goes for the height.
    const QPoint outside[] = {
        topLeft + QPoint(m_list->width(), 5), // the right edge is outside
        topLeft + QPoint(5, m_list->height()), // and so is the bottom edge
        topLeft + QPoint(-1, 5), topLeft + QPoint(5, -20), // as on a caption bar above
    };
    for (const QPoint &point : outside)
        EXPECT_FALSE(UtlContextHelp(m_helpFile, m_list, point, SystemInfoDialog))
            << point.x() << "," << point.y();
    // The corner pixel itself belongs to the control. The single menu counted next also proves
    // that none of the outside points opened one.
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_list, topLeft, SystemInfoDialog));
    EXPECT_EQ(m_engine.menus.size(), 1u);
}

// This differs from a direct help request, which returns false for the dialog without a table and
// shows a pop-up for the label.
TEST_F(ContextHelpTest, WithoutATableOrAnEntryThereIsNoMenuButTheRequestIsHandled)
{
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_list, GlobalCentre(m_list), DialogWithoutTable));
    EXPECT_TRUE(UtlContextHelp(m_helpFile, m_label, GlobalCentre(m_label), SystemInfoDialog));
    EXPECT_TRUE(m_engine.menus.empty());
    EXPECT_TRUE(m_engine.popups.empty());
}

// The installed routing, driven as the user drives it.
TEST_F(ContextHelpTest, F1HelpsWithTheFocusedControl)
{
    m_close->setFocus();
    QTest::keyClick(m_close, Qt::Key_F1);
    ASSERT_EQ(m_engine.popups.size(), 1u);
    EXPECT_EQ(m_engine.popups[0].text, "Closes the window.");
    // The pop-up is placed at the control's lower left corner, just below it, so the control stays
    // visible.
    EXPECT_EQ(m_engine.popups[0].pos, m_close->mapToGlobal(QPoint(0, m_close->height())));
}

TEST_F(ContextHelpTest, WhatsThisClickAndRightClickReachTheControlsTopic)
{
    const QPoint local = m_combo->rect().center();
    QHelpEvent whatsThis(QEvent::WhatsThis, local, m_combo->mapToGlobal(local));
    QApplication::sendEvent(m_combo, &whatsThis);
    ASSERT_EQ(m_engine.popups.size(), 1u);
    EXPECT_EQ(m_engine.popups[0].text, "Choose a category.");

    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, local, m_combo->mapToGlobal(local));
    QApplication::sendEvent(m_combo, &rightClick);
    ASSERT_EQ(m_engine.menus.size(), 1u);
    EXPECT_EQ(m_engine.menus[0].control, m_combo);
    // The recording engine picks "What's This?" by default, so the right click adds a second
    // pop-up to the first.
    EXPECT_EQ(m_engine.popups.size(), 2u);

    // The event carries only zero points; the expected position comes from the list's own corner,
    // so the reason of the event decides, not its coordinates.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    m_list->setFocus();
    QApplication::sendEvent(m_list, &menuKey);
    ASSERT_EQ(m_engine.menus.size(), 2u);
    EXPECT_EQ(m_engine.menus[1].control, m_list);
    EXPECT_EQ(m_engine.menus[1].pos, m_list->mapToGlobal(QPoint(1, 1)));
}

TEST_F(ContextHelpTest, ShiftF1AsksForTheNextClickedControl)
{
    QTest::keyClick(m_list, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(m_combo, Qt::LeftButton, {}, m_combo->rect().center());
    // Leaving before the checks keeps the mode from reaching into later tests if one of them
    // fails.
    QWhatsThis::leaveWhatsThisMode(); // the default engine's pop-up leaves the mode itself
    ASSERT_EQ(m_engine.popups.size(), 1u);
    EXPECT_EQ(m_engine.popups[0].text, "Choose a category.");
    EXPECT_EQ(m_engine.popups[0].control, m_combo);
}

// The real pop-up: the default engine shows the topic in Qt's "What's This?" window, which
// also ends the mode.
TEST_F(ContextHelpTest, DefaultEngineShowsThePopupAndLeavesWhatsThisMode)
{
    // Null brings back the default engine in place of the fixture's.
    UtlSetHelpEngine(nullptr);
    QTest::keyClick(m_list, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QWidget *popup = nullptr;
    // The window belongs to a class private to Qt, so it is found by class name among the visible
    // top-level windows.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("QWhatsThat"))
            popup = window;
    }
    ASSERT_NE(popup, nullptr);
    // The pop-up is not part of the fixture's dialog and would otherwise stay open into the next
    // test.
    QWhatsThis::hideText();
}

// The notices dialog's text box answers F1 but keeps its own copy menu on a right click.
TEST(ContextHelp, TextBoxKeepsItsOwnMenu)
{
    RecordingEngine engine;
    UtlSetHelpEngine(&engine);
    QDialog dialog;
    auto *text = new QPlainTextEdit("A notice.", &dialog);
    text->setReadOnly(true);
    UtlSetControlId(text, 100);
    UtlInstallContextHelp(&dialog, 20515, QString(ZZ_SHIPPED_HELP_FILE));
    dialog.show();

    text->setFocus();
    QTest::keyClick(text, Qt::Key_F1);
    ASSERT_EQ(engine.popups.size(), 1u);
    // Only the beginning is compared, so the rest of the shipped text may be reworded.
    EXPECT_TRUE(engine.popups[0].text.startsWith("The text of the notice"))
        << engine.popups[0].text.toStdString();

    // In a scrolling text box the mouse events arrive at the viewport, so the click is sent there.
    const QPoint local = text->viewport()->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, local, text->viewport()->mapToGlobal(local));
    QApplication::sendEvent(text->viewport(), &rightClick);
    EXPECT_TRUE(engine.menus.empty());
    // The text box opens its menu without waiting for it to close, so it is still the active
    // pop-up after sendEvent returns.
    QWidget *ownMenu = QApplication::activePopupWidget();
    ASSERT_NE(ownMenu, nullptr);
    EXPECT_TRUE(qobject_cast<QMenu *>(ownMenu));
    ownMenu->close();
    // The engine is local to this test and must be unset before it goes out of scope.
    UtlSetHelpEngine(nullptr);
}

// Every topic the help tables name is in the help file the program ships.
TEST(HelpTables, EveryContextHasATopicInTheShippedHelpFile)
{
    const HelpFile file = HelpFile::Load(ZZ_SHIPPED_HELP_FILE);
    ASSERT_TRUE(file.Ok()) << file.Error().Message();
    for (const int dialog : { 20576, 20515 }) {
        const auto table = UtlFindHelpTable(dialog);
        // Stops here if there is no table, as the loop below dereferences it.
        ASSERT_TRUE(table) << dialog;
        for (const HelpTableEntry &entry : *table)
            EXPECT_NE(file.Find(entry.context), nullptr) << dialog << ": " << entry.context;
    }
    // The tests above count on this number having no table.
    EXPECT_FALSE(UtlFindHelpTable(102));
    // The same number heads the "List" topic in the fixture's file, which ties the list with id
    // 101 to its text.
    EXPECT_EQ(UtlHelpContextOf(*UtlFindHelpTable(20576), 101), 1342177340u);
    EXPECT_EQ(UtlHelpContextOf(*UtlFindHelpTable(20515), 100), 1342177292u);
    // The same id can have an entry in one dialog and none in another: 8 has a topic in the first
    // dialog but not in this one.
    EXPECT_EQ(UtlHelpContextOf(*UtlFindHelpTable(20515), 8), std::nullopt);
}

} // namespace
