// The dialog on facts the test supplies: categories, notifications, the busy cursor, closing and saving.
#include "utl/sysinfo/WSysInfoDlg.h"
#include "FakeFactSource.h"
#include "tests/support/TempFolder.h"
#include "utl/dialog/ContextHelp.h"
#include "utl/dialog/DialogPlacement.h"
#include "utl/dialog/WarningBox.h"
#include "utl/sysinfo/BusyCursor.h"
#include "utl/sysinfo/SysInfoFile.h"
#include "utl/sysinfo/SysInfoGather.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace sysinfo;
using testing::ElementsAre;

namespace {

// An owner that records the notifications it is sent.
class RecordingOwner : public QWidget {
public:
    // The dialog that sent each notification and the value it carried, in order of arrival.
    std::vector<std::pair<QWidget *, int>> notifications;

protected:
    bool event(QEvent *event) override
    {
        // The type is compared first because the cast below is unchecked and holds only for this
        // kind of event.
        if (event->type() == SysInfoNotifyEvent::EventType) {
            const auto *notify = static_cast<SysInfoNotifyEvent *>(event);
            notifications.emplace_back(notify->Dialog(), notify->Value());
            return true;
        }
        return QWidget::event(event);
    }
};

// Facts that also note how the busy cursor stood while they were gathered.
class WatchedSource : public zztest::FakeFactSource {
public:
    // One entry for each call of System(), so the size also tells how often the facts were
    // gathered.
    std::vector<int> depths;
    std::vector<bool> waitCursors;

    SystemFacts System() override
    {
        depths.push_back(BusyCursor::Depth());
        // Qt returns null when no override cursor is set, which counts here as not waiting.
        const QCursor *cursor = QGuiApplication::overrideCursor();
        waitCursors.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        return FakeFactSource::System();
    }
};

// Printers are left empty, so that category shows its heading alone. The two files are given in
// reverse order, which makes the sorting visible. The display has a mode but no names.
std::unique_ptr<WatchedSource> SampleSource()
{
    auto source = std::make_unique<WatchedSource>();
    source->system.kernelName = "Linux";
    source->system.versionMajor = 6;
    source->system.versionMinor = 1;
    source->system.tempFolder = "/tmp";
    source->system.libraryFolder = "/usr/lib";
    source->display = DisplayFacts {};
    source->display->width = 1024;
    source->display->height = 768;
    source->display->bitsPerPixel = 16;
    source->files
        = { { "b.exe", "2.0", zztest::MarchSeventh(), 20 }, { "A.dll", "", zztest::MarchSeventh(), 10 } };
    return source;
}

// Records which topic each help request asked for, by its context number.
class RecordingHelp : public HelpEngine {
public:
    std::vector<std::pair<QString, QWidget *>> popups;
    std::vector<QWidget *> menus;

    // Returns the number in place of a text, so the popup recorded below tells which topic was
    // asked for.
    QString TopicText(const QString &, HelpContext context) override { return QString::number(context); }
    void ShowPopup(const QPoint &, const QString &text, QWidget *control) override
    {
        popups.emplace_back(text, control);
    }
    bool ShowContextMenu(const QPoint &, QWidget *control) override
    {
        menus.push_back(control);
        return true;
    }
};

// The count tells a second message with the same text from no new message.
struct ShownMessage {
    QString caption;
    QString text;
    int count = 0;
};

// The dialog over the sample facts, which stay at hand; the messages it shows are recorded.
class SampleDialog {
public:
    // Hands the new source to the private constructor, which needs it as a parameter to refer to
    // it before giving it away.
    explicit SampleDialog(QWidget *owner = nullptr, const SysInfoParam &param = { 1, 0 })
        : SampleDialog(SampleSource(), owner, param)
    {
    }

    // Refers to the source the dialog owns, so it is valid only as long as the dialog. It must
    // stay declared before the dialog: members are initialised in this order, and the pointer is
    // empty once it has been moved into the dialog.
    WatchedSource &facts;
    WSysInfoDlg dialog;
    ShownMessage shown;

private:
    SampleDialog(std::unique_ptr<WatchedSource> source, QWidget *owner, const SysInfoParam &param)
        : facts(*source)
        , dialog(owner, param, std::move(source))
    {
        // Takes the place of the message box, so a test can save without anyone closing a window.
        // The function keeps a pointer to this object, which therefore has to stay where it is.
        dialog.SetMessageFunction([this](QWidget *, const QString &caption, const QString &text) {
            shown.caption = caption;
            shown.text = text;
            ++shown.count;
        });
    }
};

// Builds the expected lines without the dialog, with a measure that returns 0 since widths do not
// matter here. It asks the source again, so for System it adds an entry to the recorded depths;
// tests look at those before they call it.
std::vector<std::string> LinesOf(Category category, zztest::FakeFactSource &source)
{
    SysInfoList list([](std::string_view) { return 0; }, 8);
    list.Fill(category, GatherCategory(category, source));
    return list.Lines();
}

} // namespace

TEST(WSysInfoDlg, OpensOnSystemAndTellsItsOwnerWhenItOpensAndCloses)
{
    // Declared before the dialog, so it is still there when the dialog is destroyed.
    RecordingOwner owner;
    SampleDialog sample(&owner, { 1, 7 });
    WSysInfoDlg &dialog = sample.dialog;
    WatchedSource *facts = &sample.facts;
    // The notification has come before the dialog was shown: it is sent while the dialog is being
    // made and carries the 7 from the parameters.
    ASSERT_EQ(owner.notifications.size(), 1u);
    EXPECT_EQ(owner.notifications[0], (std::pair<QWidget *, int>(&dialog, 7)));

    EXPECT_EQ(dialog.windowTitle(), "System Info");
    auto *combo = dialog.findChild<QComboBox *>("category");
    ASSERT_NE(combo, nullptr);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    EXPECT_EQ(names, (QStringList { "System", "Display", "Printing", "Valmor EXEs & DLLs", "System DLLs" }));
    EXPECT_EQ(dialog.CurrentCategory(), Category::System);
    // The gathering ran under the busy cursor, which is gone again.
    EXPECT_THAT(facts->depths, ElementsAre(1));
    EXPECT_THAT(facts->waitCursors, ElementsAre(true));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog.Lines(), LinesOf(Category::System, *facts));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Escape closes with result 0, and the owner is then told 0 and not the 7 it got on opening.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(owner.notifications.size(), 2u);
    EXPECT_EQ(owner.notifications[1], (std::pair<QWidget *, int>(&dialog, 0)));
}

TEST(WSysInfoDlg, EachCategoryFillsTheListAndItsExtent)
{
    SampleDialog sample;
    WSysInfoDlg &dialog = sample.dialog;
    WatchedSource *facts = &sample.facts;
    auto *combo = dialog.findChild<QComboBox *>("category");
    auto *list = dialog.findChild<QListWidget *>("list");

    // Setting the index from code is enough to gather and fill, no user action is needed. The
    // positions are those of the names checked above: 2 is Printing and 3 the program's own files.
    combo->setCurrentIndex(2);
    EXPECT_THAT(dialog.Lines(), ElementsAre("Installed Printers\tDriver\tVersion\tDate\tSize\tPort"));
    combo->setCurrentIndex(3);
    EXPECT_THAT(dialog.Lines(),
        ElementsAre("File\tVersion\tDate\tSize", "A.dll\t \t3/7/2024\t10", "b.exe\t2.0\t3/7/2024\t20"));
    // The widget must hold the same rows as Lines(), tabs included.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "A.dll\t \t3/7/2024\t10");

    // A line wider than the list: the horizontal scroll bar spans exactly the widest extent.
    facts->printers.printers.push_back({ "Office", "HP", std::nullopt, std::nullopt, std::nullopt,
        "ipp://printers.example.org:631/printers/office-second-floor-colour" });
    // The printer was added while another category was shown. Changing back gathers again, so the
    // new row appears without a new dialog.
    combo->setCurrentIndex(2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The comparison below makes sense only if the line really is wider than the view; otherwise
    // there would be nothing to scroll.
    ASSERT_GT(dialog.Extent(), list->viewport()->width());
    // At the far right the end of the widest line meets the edge of the view, with no empty space
    // to scroll into.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), dialog.Extent() - list->viewport()->width());

    combo->setCurrentIndex(1);
    EXPECT_EQ(dialog.Lines(), LinesOf(Category::Display, *facts));
    EXPECT_EQ(dialog.Lines().back(), "Mode:\t65K Colors");
}

TEST(WSysInfoDlg, TabOrderFollowsTheTemplate)
{
    WSysInfoDlg dialog(nullptr, { 1, 0 }, SampleSource());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Keyboard focus exists only in the active window; without this focusWidget() could be null in
    // the loop.
    QApplication::setActiveWindow(&dialog);
    auto *combo = dialog.findChild<QComboBox *>("category");
    combo->setFocus();
    std::vector<QString> order;
    for (int i = 0; i < 4; ++i) {
        // The name is noted before Tab is pressed, so the first entry is the starting control. The
        // fourth Tab leaves the save button and has to come round to the combo box again, which is
        // checked after the loop.
        order.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_THAT(order, ElementsAre("category", "list", "close", "save"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "category");
    EXPECT_TRUE(dialog.findChild<QPushButton *>("close")->isDefault());
}

TEST(WSysInfoDlg, SaveWritesEveryCategoryAndRestoresTheOneShown)
{
    zztest::TempFolder folder;
    SampleDialog sample;
    WSysInfoDlg &dialog = sample.dialog;
    WatchedSource *facts = &sample.facts;
    const ShownMessage &shown = sample.shown;
    // The file name is appended to the folder as it stands, so the slash has to be part of it.
    facts->configFolder = folder.Path().string() + "/";
    // Not the category the dialog opens on, so returning to it cannot be mistaken for a reset to
    // System.
    dialog.findChild<QComboBox *>("category")->setCurrentIndex(3);
    const auto before = dialog.Lines();

    QTest::mouseClick(dialog.findChild<QPushButton *>("save"), Qt::LeftButton);
    const std::string path = facts->configFolder + "sysinfo.txt";
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, "System Info");
    EXPECT_EQ(shown.text.toStdString(), "System info was saved to " + path + ".");
    EXPECT_EQ(dialog.CurrentCategory(), Category::ValmorFiles);
    EXPECT_EQ(dialog.Lines(), before);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The System facts were gathered again for the file, under the one busy cursor of the save.
    EXPECT_EQ(facts->depths.back(), 2);

    // The expected file is put together here from the same facts, in the order of the combo box,
    // and compared byte for byte.
    std::vector<CategoryBlock> blocks;
    const char *names[] = { "System", "Display", "Printing", "Valmor EXEs & DLLs", "System DLLs" };
    for (int i = 0; i < CategoryCount; ++i)
        blocks.push_back({ names[i], LinesOf(static_cast<Category>(i), *facts) });
    const std::string saved = zztest::ReadFile(path);
    EXPECT_EQ(saved, ComposeSysInfoFile(blocks));
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(saved.rfind("System\r\n------\r\n\r\nPlatform:\tLinux\r\n", 0), 0u);

    // Saving again overwrites the file.
    facts->system.kernelName = "Hurd";
    // The changed name reaches the file only if saving asks for the facts again instead of writing
    // what it gathered before.
    dialog.Save();
    EXPECT_NE(zztest::ReadFile(path).find("Platform:\tHurd\r\n"), std::string::npos);
    EXPECT_EQ(zztest::ReadFile(path).find("Platform:\tLinux"), std::string::npos);
}

TEST(WSysInfoDlg, SaveToAFolderThatCannotTakeTheFileSaysSo)
{
    zztest::TempFolder folder;
    SampleDialog sample;
    WSysInfoDlg &dialog = sample.dialog;
    WatchedSource *facts = &sample.facts;
    const ShownMessage &shown = sample.shown;
    facts->configFolder = (folder / "gone").string() + "/";
    // Opening the dialog has already gathered once, so the count is compared with this and not
    // with zero.
    const std::size_t gathered = facts->depths.size();
    dialog.Save();
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(
        shown.text.toStdString(), "Unable to save system info to " + facts->configFolder + "sysinfo.txt.");
    EXPECT_EQ(facts->depths.size(), gathered); // nothing gathered for a file that cannot be written
    // The missing folder must not be created as a side effect of trying.
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));

    // An empty configuration folder (a failed lookup) leaves the bare name: the file lands in the
    // current folder, and the message names that folder.
    facts->configFolder.clear();
    const zztest::CurrentDirectory here(folder.Path());
    dialog.Save();
    // Read back from the system and not taken from the folder object, since the same folder may be
    // spelled differently there, for instance through a symbolic link.
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(shown.text.toStdString(), "System info was saved to " + current + "/sysinfo.txt.");
    EXPECT_TRUE(std::filesystem::exists(folder / "sysinfo.txt"));
    facts->configFolder = "missing/";
    dialog.Save();
    // A relative folder is shown with the current folder in front, so the message says where the
    // file was to go.
    EXPECT_EQ(shown.text.toStdString(), "Unable to save system info to " + current + "/missing/sysinfo.txt.");
}

TEST(WSysInfoDlg, HelpOnEachControlAndPlacementOverTheOwner)
{
    RecordingHelp help;
    // The engine is set for the whole program and is a local object here, so it has to be taken
    // out again at the end of the test.
    UtlSetHelpEngine(&help);
    QWidget owner;
    owner.setGeometry(300, 200, 900, 700);
    owner.show();
    WSysInfoDlg dialog(&owner, { 1, 0 }, SampleSource());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The expected corner comes from the placement function itself, with the real frame sizes, so
    // the check holds for whatever frame the window system adds.
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
        UtlCentredOverOwner(owner.frameGeometry(), dialog.frameGeometry().size(), UtlScreenMetrics(&dialog)));

    // The order matters: the popups are checked by index below, and the topic numbers rise by one
    // from "close" to "save".
    const char *controls[] = { "close", "category", "list", "save" };
    for (const char *name : controls) {
        auto *control = dialog.findChild<QWidget *>(name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
    }
    ASSERT_EQ(help.popups.size(), 4u);
    EXPECT_EQ(help.popups[0].first, "1342177338");
    EXPECT_EQ(help.popups[1].first, "1342177339");
    EXPECT_EQ(help.popups[2].first, "1342177340");
    EXPECT_EQ(help.popups[3].first, "1342177341");

    // A right click inside the list, on its viewport, asks for the list's topic.
    auto *list = dialog.findChild<QListWidget *>("list");
    const QPoint inside = list->viewport()->rect().center();
    // Sent to the viewport because that is the widget the mouse is over. It has no topic of its
    // own, so the request has to find its way to the list around it.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, list->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(list->viewport(), &rightClick);
    ASSERT_EQ(help.popups.size(), 5u);
    EXPECT_EQ(help.popups[4].first, "1342177340");
    UtlSetHelpEngine(nullptr);
}

TEST(WSysInfoDlg, ControlsFitTheTemplateWithoutClippingOrOverlap)
{
    for (const int pointSize : { 8, 10, 14 }) {
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        const QFont before = QApplication::font();
        // The dialog takes the application font while it is made, so the font is set just for that
        // and put back before any check can fail.
        QApplication::setFont(font);
        WSysInfoDlg dialog(nullptr, { 1, 0 }, SampleSource());
        QApplication::setFont(before);

        const QRect client = dialog.rect();
        auto *label = dialog.findChild<QLabel *>();
        auto *combo = dialog.findChild<QComboBox *>("category");
        auto *list = dialog.findChild<QListWidget *>("list");
        auto *close = dialog.findChild<QPushButton *>("close");
        auto *save = dialog.findChild<QPushButton *>("save");
        for (QWidget *control : std::initializer_list<QWidget *> { label, combo, list, close, save })
            EXPECT_TRUE(client.contains(control->geometry()))
                << pointSize << " " << control->objectName().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance("Choose a category:"), label->width()) << pointSize;
        // The template lets the label's box reach 1 unit under the combo box; its text stops short of it.
        EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance("Choose a category:"), combo->x())
            << pointSize;
        // The bottom of a QRect is the last row inside it, so the controls stacked here may share
        // one row at most. The two buttons below may not share even a column.
        EXPECT_LE(combo->geometry().bottom(), list->geometry().top()) << pointSize;
        EXPECT_LE(list->geometry().bottom(), close->geometry().top()) << pointSize;
        EXPECT_LT(close->geometry().right(), save->geometry().left()) << pointSize;
        EXPECT_LE(save->fontMetrics().horizontalAdvance("Save..."), save->width()) << pointSize;
    }
}

// The configuration lookup may warn while a category is gathered under the wait cursor: the
// warning shows the normal pointer, and the wait cursor is back for the rest of the gathering.
TEST(WSysInfoDlg, AWarningWhileGatheringShowsTheNormalPointer)
{
    class WarningSource : public WatchedSource {
    public:
        // Shapes seen while the warning box is open and after it has closed, one entry for each
        // call. No override cursor is recorded as the arrow.
        std::vector<Qt::CursorShape> duringWarning;
        std::vector<Qt::CursorShape> afterWarning;
        std::string ProgramsFolder() override
        {
            // Has to be set up before the box is shown, because showing it does not return until
            // the box is closed. The timer then fires in the box's own event loop, looks at the
            // cursor and closes the box.
            QTimer::singleShot(0, [this] {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                duringWarning.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
                if (QWidget *box = QApplication::activeModalWidget())
                    box->close();
            });
            UtlShowWarningBox(
                "Valmor", "Key: \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\" not found in the Registry.");
            const QCursor *cursor = QGuiApplication::overrideCursor();
            afterWarning.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
            return FakeFactSource::ProgramsFolder();
        }
    };
    auto source = std::make_unique<WarningSource>();
    WarningSource *facts = source.get();
    // Opens on System, whose gathering does not ask for the programs folder; the warning comes
    // only with the change of category below.
    WSysInfoDlg dialog(nullptr, { 1, 0 }, std::move(source));
    dialog.findChild<QComboBox *>("category")->setCurrentIndex(static_cast<int>(Category::ValmorFiles));
    // A single entry also shows that the folder was looked up just once for the category.
    EXPECT_THAT(facts->duringWarning, ElementsAre(Qt::ArrowCursor));
    EXPECT_THAT(facts->afterWarning, ElementsAre(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A name from outside (a file, a mount point) holding a line break or a tab stays on its own
// row, visibly escaped: the saved file gains no forged line and no extra column.
TEST(WSysInfoDlg, ANameWithLineBreaksStaysOneLineInTheListAndTheFile)
{
    zztest::TempFolder folder;
    auto source = SampleSource();
    WatchedSource *facts = source.get();
    facts->configFolder = folder.Path().string() + "/";
    facts->files = { { "evil\r\nPlatform:\tForged.exe", "1.0\n", zztest::MarchSeventh(), 1 } };
    // Set before the dialog is made, since the System facts are gathered in its constructor.
    facts->system.drives = { { "/media/x\nPlatform:\tForged", DriveKind::Fixed, 5 } };
    WSysInfoDlg dialog(nullptr, { 1, 0 }, std::move(source));
    dialog.SetMessageFunction([](QWidget *, const QString &, const QString &) {});
    // The tab in the mount point is written as a backslash and a "t"; the real tabs left in the
    // line are the two that separate its columns.
    EXPECT_THAT(
        dialog.Lines(), testing::Contains("Available space on drive /media/x\\nPlatform:\\tForged:\t5 KB\t"));
    dialog.findChild<QComboBox *>("category")->setCurrentIndex(static_cast<int>(Category::ValmorFiles));
    // The version text is escaped like the name. Its trailing line feed would otherwise cut the
    // row in two.
    EXPECT_THAT(dialog.Lines(),
        ElementsAre("File\tVersion\tDate\tSize", "evil\\r\\nPlatform:\\tForged.exe\t1.0\\n\t3/7/2024\t1"));

    dialog.Save();
    const std::string saved = zztest::ReadFile(folder / "sysinfo.txt");
    EXPECT_EQ(saved.find("\r\nPlatform:\tForged"), std::string::npos);
    EXPECT_EQ(saved.find("\nPlatform:\tForged"), std::string::npos);
    // A bare line feed would have come from a name, as the file's own line ends are pairs. Looking
    // one byte back is possible because the file starts with a heading.
    for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
        EXPECT_EQ(saved[at - 1], '\r') << "a line feed without its carriage return at " << at;
}
