/*
 * Drives the help window through its public calls and reads back what its browser shows. The help
 * files are the shipped one or small ones written to a temporary folder, where a valid file starts
 * with a VKLHELP 1 line and an @topic line gives a number and a title. A topic change shows in
 * three places that must agree: the page text, the current contents row and the window title.
 */
#include "ui/HelpWindow.h"

#include "tests/support/TempFolder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ShippedHelp = ZZ_SHIPPED_HELP_FILE;

QString Shown(const HelpWindow &window) { return window.Browser()->toPlainText(); }

TEST(HelpWindowTest, OpensAtTheHelpButtonsTopicWithItsContents)
{
    QWidget owner;
    HelpWindow *window = ShowHelpWindow(&owner, ShippedHelp, 10085);
    ASSERT_TRUE(window->File().Ok());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Shown(*window).startsWith("Valmor Zizoridev Help\n"))
        << Shown(*window).left(80).toStdString();
    EXPECT_EQ(window->Contents()->count(), static_cast<int>(window->File().Topics().size()));
    EXPECT_EQ(window->Contents()->currentRow(), 0);
    // Asking again reuses the owner's window.
    EXPECT_EQ(ShowHelpWindow(&owner, ShippedHelp, 10082), window);
    EXPECT_TRUE(Shown(*window).startsWith("Start Kinloom\n"));
}

TEST(HelpWindowTest, LinksBackForwardAndContents)
{
    zztest::TempFolder folder;
    zztest::WriteFile(
        folder / "vkl.hlp", "VKLHELP 1\n@topic 5 Five\nGo to [seven](7).\n@topic 7 Seven\nLucky.\n");
    HelpWindow window;
    window.Open((folder / "vkl.hlp").string(), 5);
    window.Browser()->setSource(QUrl("help:7")); // what a click on the link does
    EXPECT_TRUE(Shown(window).startsWith("Seven"));
    // Rows count from 0 in the order of the file's topics: topic 7 comes second, so its row is 1.
    EXPECT_EQ(window.Contents()->currentRow(), 1);
    EXPECT_EQ(window.windowTitle(), "Seven - Valmor Zizoridev Help");
    window.Browser()->backward();
    EXPECT_TRUE(Shown(window).startsWith("Five"));
    window.Browser()->forward();
    EXPECT_TRUE(Shown(window).startsWith("Seven"));
    QListWidgetItem *first = window.Contents()->item(0);
    // The signal is emitted by hand, so the window need not be shown or laid out for a click to
    // hit the row.
    emit window.Contents()->itemClicked(first);
    EXPECT_TRUE(Shown(window).startsWith("Five"));

    // The page is back at Five, the topic that holds the link, so its [seven](7) must now be an
    // anchor to help:7.
    const QString html = window.Browser()->toHtml();
    EXPECT_TRUE(html.contains("href=\"help:7\"")) << html.toStdString();
}

TEST(HelpWindowTest, MissingFileMissingTopicAndForeignFormatSayWhy)
{
    zztest::TempFolder folder;
    struct Case {
        const char *name;
        std::string contents; // empty: no file at all
        HelpContext context;
        QString says;
    };
    // The length 8 is given because a std::string made from the bare literal would stop at the
    // first zero byte, after three bytes.
    const Case cases[] = {
        { "missing file", {}, 10085, "cannot be found" },
        { "windows help", std::string("\x3F\x5F\x03\x00\x00\x00\x00\x00", 8), 10085, "Windows help file" },
        { "other text", "Some notes\n", 10085, "not a help file of this program" },
        { "missing topic", "VKLHELP 1\n@topic 1 One\n", 424242, "424242" },
    };
    for (const Case &c : cases) {
        const std::string path = (folder / (std::string(c.name) + ".hlp")).string();
        // Empty contents leave the file unwritten; the message must then also name the path.
        if (!c.contents.empty())
            zztest::WriteFile(path, c.contents);
        HelpWindow window;
        window.Open(path, c.context);
        EXPECT_TRUE(Shown(window).contains(c.says)) << c.name << ": " << Shown(window).toStdString();
        if (c.contents.empty()) {
            EXPECT_TRUE(Shown(window).contains(QString::fromStdString(path))) << c.name;
        }
    }
}

TEST(HelpWindowTest, FindSelectsTheWordAndWrapsRound)
{
    HelpWindow window;
    window.Open(ShippedHelp, 10083);
    window.show();
    window.FindBox()->setText("close box");
    QTest::keyClick(window.FindBox(), Qt::Key_Return);
    EXPECT_EQ(window.Browser()->textCursor().selectedText(), "close box");
    window.FindBox()->setText("recorded");
    EXPECT_TRUE(window.FindNext());
    // Kept to tell whether the second search lands on the same match.
    const int first = window.Browser()->textCursor().position();
    EXPECT_TRUE(window.FindNext()); // only one place: found again from the top
    EXPECT_EQ(window.Browser()->textCursor().position(), first);
    window.FindBox()->setText("no such words here");
    EXPECT_FALSE(window.FindNext());
}

} // namespace
