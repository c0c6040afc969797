// The about box with this program's values: caption, version and build lines, the layout around
// the picture, the double-click switch to the credits, the speed keys and the notice buttons.
#include "utl/about/WAboutBox.h"

#include "tests/support/TempFolder.h"
#include "utl/BoxFileFormat.h"
#include "utl/WBoxID.h"
#include "utl/about/DialogItem.h"
#include "utl/about/NoticeText.h"
#include "utl/about/WCopyrightsDlg.h"
#include "utl/dialog/DialogUnits.h"
#include "utl/sysinfo/WSysInfoDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds forty numbered lines joined by line breaks, with none after the last, so the text can be
// compared whole with what the picture shows.
std::string Credits()
{
    std::string lines;
    for (int i = 1; i <= 40; ++i)
        lines += "Family member " + std::to_string(i) + (i < 40 ? "\n" : "");
    return lines;
}

// A folder holding a real box file with the given notices (or, without notices, no box file).
class BoxFolder {
public:
    // Leaves the folder without a box file. That is a different case from a box file whose notices
    // are empty: here the notice buttons stay enabled and open nothing.
    BoxFolder() = default;
    // An empty argument still goes into the file as an empty notice, which is how the tests get a
    // single button disabled.
    BoxFolder(const std::string &copyright, const std::string &credits, const std::string &licence)
    {
        BoxFile::Contents contents;
        contents.boxName = "Valmor Zizoridev";
        contents.registrySubkey = "Zizoridev\\1.0";
        contents.record4 = "a,b,c,d";
        contents.copyrightText = copyright;
        contents.creditsText = credits;
        contents.licenceText = licence;
        zztest::WriteFile(m_folder / "box.id", BoxFile::Write(contents).value());
    }

    WAboutBox::BoxFileLoader Loader() const
    {
        // The path is copied into the lambda, so the loader keeps no reference to this object.
        // Tests that need the box file hold their BoxFolder in a named variable declared before
        // the box, so it outlives the box.
        return [folder = m_folder.Path().string() + "/"](WBoxID &box) { box.LoadBoxFile(folder, ""); };
    }

private:
    zztest::TempFolder m_folder { "zz-about" };
};

// Grabs the box to a picture when ZZ_SCREENSHOT_DIR names a folder, for looking at it.
void SaveScreenshot(QWidget &widget, const char *name)
{
    // Without the variable nothing is written. The result of save is dropped, so a folder that
    // cannot be written to does not fail a test.
    if (const char *folder = std::getenv("ZZ_SCREENSHOT_DIR"))
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

// Brings the box up step by step instead of through DoModal, so no modal loop holds the test and
// it can click, type and look in between. The parameters and the loader are set before
// OnInitDialog runs.
struct OpenAboutBox {
    explicit OpenAboutBox(const BoxFolder &folder)
    {
        box.SetParams(&params);
        box.SetBoxFileLoader(folder.Loader());
        EXPECT_TRUE(box.OnInitDialog());
        box.show();
    }

    void DoubleClickPicture(QPoint at = QPoint(200, 100))
    {
        // The point is counted from the inner corner of the frame, past its border, so the same
        // numbers hit the same spot of the picture whatever border the style draws.
        QTest::mouseDClick(&box.Picture(), Qt::LeftButton, {}, box.Picture().contentsRect().topLeft() + at);
    }

    // The box is given the address of params. Members are destroyed in reverse order, so params
    // must stay declared before box to outlive it.
    AboutParams params = ZizoridevAboutParams();
    WAboutBox box;
};

TEST(WAboutBox, ShowsThisProgramsNameVersionAndAnEmptyBuildLine)
{
    OpenAboutBox about(BoxFolder {});
    EXPECT_EQ(about.box.windowTitle(), QStringLiteral("About Valmor Kinloom Zizoridev"));
    const QStringList version = about.box.Line(WAboutBox::VersionLineId)->text().split(QLatin1Char('\n'));
    // An assertion that ends the test, because the next lines index both parts.
    ASSERT_EQ(version.size(), 2);
    EXPECT_EQ(version[0], QStringLiteral("Version 1.00.076"));
    EXPECT_TRUE(version[1].startsWith(QStringLiteral("Copyright \u00a9")));
    EXPECT_EQ(about.box.Line(WAboutBox::BuildLineId)->text(), QString());
    // Only the picture: no text, nothing rolling.
    EXPECT_EQ(about.box.Picture().Scroll().TextHeight(), 0);
    EXPECT_FALSE(about.box.Picture().IsScrolling());
    SaveScreenshot(about.box, "about-box.png");
}

TEST(WAboutBox, TheLayoutClosesAroundThePictureLikeTheTemplate)
{
    OpenAboutBox about(BoxFolder {});
    const DialogUnits units(about.box.font());
    // The frame as the template gives it, in dialog units turned into pixels for the box's font.
    // The expected positions below start from such converted units and add the change of the frame
    // in pixels.
    const QRect templateFrame = units.ToPixels({ 3, 3, 299, 153 });
    const QRect frame = about.box.Picture().geometry();
    const int border = about.box.Picture().contentsRect().left();
    // The frame is fitted to the picture, so what lies inside its border is the picture's size in
    // pixels, whatever the font.
    EXPECT_EQ(about.box.Picture().contentsRect().size(), QSize(423, 227));
    EXPECT_EQ(frame.topLeft(), templateFrame.topLeft());

    // How far the frame's right and bottom edges moved from the template. With a template frame
    // 450 pixels wide and a border of 1, dx would be 423 + 2 - 450 = -25, and the buttons and the
    // box's right edge would move 25 pixels left.
    const int dx = frame.width() - templateFrame.width();
    const int dy = frame.height() - templateFrame.height();
    EXPECT_EQ(dx, 423 + 2 * border - templateFrame.width());
    // The 227 here is the box's height in dialog units; it only happens to equal the picture's
    // height of 227 pixels above.
    EXPECT_EQ(about.box.size(), QSize(units.XToPixels(367) + dx, units.YToPixels(227) + dy));
    for (const int id :
        { WAboutBox::CloseId, WAboutBox::SystemInfoId, WAboutBox::CopyrightId, WAboutBox::LicenseId })
        EXPECT_EQ(about.box.Button(id)->x(), units.XToPixels(305) + dx) << id;
    EXPECT_EQ(about.box.Button(WAboutBox::LicenseId)->y(), units.YToPixels(92))
        << "buttons keep their height";
    for (const int id : { WAboutBox::VersionLineId, WAboutBox::BuildLineId }) {
        QLabel *line = about.box.Line(id);
        EXPECT_EQ(line->x(), frame.x()) << id;
        EXPECT_EQ(line->width(), frame.width()) << id;
    }
    // The template's frame ends at 3 + 153 = 156, so both lines lie below it and move by dy,
    // keeping their distance from each other.
    EXPECT_EQ(about.box.Line(WAboutBox::VersionLineId)->y(), units.YToPixels(160) + dy);
    EXPECT_EQ(about.box.Line(WAboutBox::BuildLineId)->y(), units.YToPixels(182) + dy);
    // Everything still inside the box.
    for (QWidget *child : about.box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(about.box.rect().contains(child->geometry())) << UtlControlId(child);
}

TEST(WAboutBox, DoubleClicksSwitchToTheCreditsAndBack)
{
    const BoxFolder folder("(c)", Credits(), "Licence");
    OpenAboutBox about(folder);
    WTextScrollCtrl &picture = about.box.Picture();
    ASSERT_TRUE(about.box.SwitchEnabled());

    about.DoubleClickPicture();
    EXPECT_TRUE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Text(), QString::fromStdString(Credits()));
    EXPECT_EQ(picture.Scroll().Y(), 0) << "the credits start at the top";
    EXPECT_TRUE(picture.IsScrolling());
    // The test calls Tick itself rather than waiting for a timer, so the distance is exact: five
    // ticks of one step each take Y from 0 to -5. Scroll() hands out a const object, hence the
    // cast.
    for (int i = 0; i < 5; ++i)
        const_cast<TextScroll &>(picture.Scroll()).Tick();
    EXPECT_EQ(picture.Scroll().Y(), -5);
    SaveScreenshot(about.box, "about-box-credits.png");

    // The flag flips back although the text stays, and Y must stay at -5. Setting the text again
    // here would jump the credits to the top.
    about.DoubleClickPicture(); // no normal text to go back to: the credits roll on
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Text(), QString::fromStdString(Credits()));
    EXPECT_EQ(picture.Scroll().Y(), -5);

    about.DoubleClickPicture(QPoint(421, 225)); // the last point inside the hot rectangle
    EXPECT_TRUE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Scroll().Y(), 0) << "restarted from the top";
}

TEST(WAboutBox, ADoubleClickOutsideThePictureSwitchesNothing)
{
    // The credits alone are filled in, so the switch is available and the checks below fail if a
    // click outside the picture reaches it.
    const BoxFolder folder("", Credits(), "");
    OpenAboutBox about(folder);
    QTest::mouseDClick(about.box.Button(WAboutBox::CloseId), Qt::LeftButton);
    QTest::mouseDClick(&about.box, Qt::LeftButton, {}, QPoint(about.box.width() - 2, about.box.height() - 2));
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(about.box.Picture().Scroll().TextHeight(), 0);
}

TEST(WAboutBox, WithoutABoxFileNothingSwitchesAndTheNoticeButtonsOpenNothing)
{
    OpenAboutBox about(BoxFolder {});
    EXPECT_FALSE(about.box.SwitchEnabled());
    about.DoubleClickPicture();
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(about.box.Picture().Scroll().TextHeight(), 0);

    bool opened = false;
    QTimer watchdog;
    // A zero timer fires whenever an event loop runs, also inside a dialog's own modal loop. A
    // notice opened by mistake is therefore noted and closed instead of stopping the test for
    // good. The about box itself does not count.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &about.box) {
            opened = true;
            modal->close();
        }
    });
    watchdog.start(0);
    for (const int id : { WAboutBox::CopyrightId, WAboutBox::LicenseId }) {
        // Without a box file the buttons stay enabled and the click does nothing, unlike an empty
        // notice in a file, which disables its button.
        EXPECT_TRUE(about.box.Button(id)->isEnabled()) << id;
        about.box.Button(id)->click();
    }
    // Gives the watchdog one more turn, for a window that opened without running a loop of its
    // own.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST(WAboutBox, EmptyNoticesDisableTheirButtons)
{
    struct Case {
        const char *copyright;
        const char *credits;
        const char *licence;
        bool copyrightEnabled;
        bool licenceEnabled;
        bool switches;
    };
    for (const Case &c : { Case { "(c)", "Thanks", "", true, false, true },
             Case { "", "Thanks", "Licence", false, true, true },
             Case { "(c)", "", "Licence", true, true, false } }) {
        const BoxFolder folder(c.copyright, c.credits, c.licence);
        OpenAboutBox about(folder);
        EXPECT_EQ(about.box.Button(WAboutBox::CopyrightId)->isEnabled(), c.copyrightEnabled) << c.copyright;
        EXPECT_EQ(about.box.Button(WAboutBox::LicenseId)->isEnabled(), c.licenceEnabled) << c.licence;
        EXPECT_EQ(about.box.SwitchEnabled(), c.switches) << c.credits;
    }
}

TEST(WAboutBox, PlusAndMinusChangeTheSpeedWithinOneToThree)
{
    OpenAboutBox about(BoxFolder {});
    QWidget *focus = about.box.Button(WAboutBox::CloseId);
    EXPECT_EQ(about.box.Picture().Speed(), 1);
    // The keys are sent to the Close button and still have to reach the speed. Three presses from
    // 1 give 2, 3 and 3 again, as the top is held.
    QTest::keyClicks(focus, QStringLiteral("+++"));
    EXPECT_EQ(about.box.Picture().Speed(), 3);
    QTest::keyClicks(focus, QStringLiteral("-"));
    EXPECT_EQ(about.box.Picture().Speed(), 2);
    // From 2 the first press gives 1 and the other two change nothing.
    QTest::keyClicks(focus, QStringLiteral("---"));
    EXPECT_EQ(about.box.Picture().Speed(), 1);
    EXPECT_TRUE(about.box.isVisible()) << "the keys do not close the box";
}

TEST(WAboutBox, TheCreditsStandStillWhileANoticeIsOpen)
{
    const BoxFolder folder("Copyright notice \xc2\xa9 2026", Credits(), "Licence notice");
    OpenAboutBox about(folder);
    about.DoubleClickPicture();
    ASSERT_TRUE(about.box.Picture().IsScrolling());

    struct Seen {
        QString caption;
        QString text;
        // Starts as true, so the check for standing still fails if the notice never opened and
        // nothing was recorded.
        bool scrolling = true;
    };
    for (const auto &[id, caption, text] :
        { std::tuple { WAboutBox::CopyrightId, "Copyright", "Copyright notice \xc2\xa9 2026" },
            std::tuple { WAboutBox::LicenseId, "License", "Licence notice" } }) {
        Seen seen;
        // Must be queued before the click: the click does not return until the notice closes, so
        // the look at the notice and its closing have to happen from inside its loop.
        QTimer::singleShot(0, [&] {
            if (auto *notice = dynamic_cast<WCopyrightsDlg *>(QApplication::activeModalWidget())) {
                seen = { notice->windowTitle(), notice->TextBox()->toPlainText(),
                    about.box.Picture().IsScrolling() };
                SaveScreenshot(*notice, id == WAboutBox::LicenseId ? "licence.png" : "copyright.png");
                notice->accept();
            }
        });
        about.box.Button(id)->click();
        EXPECT_EQ(seen.caption, QString::fromLatin1(caption));
        EXPECT_EQ(seen.text, QString::fromUtf8(text));
        EXPECT_FALSE(seen.scrolling) << caption;
        EXPECT_TRUE(about.box.Picture().IsScrolling()) << "rolling again after " << caption;
    }
}

TEST(WAboutBox, SystemInfoOpensOverTheBoxWithTheCreditsStandingStill)
{
    const BoxFolder folder("(c)", Credits(), "Licence");
    OpenAboutBox about(folder);
    about.DoubleClickPicture();
    ASSERT_TRUE(about.box.Picture().IsScrolling());

    QString caption;
    QWidget *owner = nullptr;
    bool scrolling = true;
    // Queued ahead of the click for the same reason as with the notices. The owner is read while
    // the dialog is open and later compared as a pointer only.
    QTimer::singleShot(0, [&] {
        if (auto *info = qobject_cast<WSysInfoDlg *>(QApplication::activeModalWidget())) {
            caption = info->windowTitle();
            owner = info->parentWidget();
            scrolling = about.box.Picture().IsScrolling();
            info->reject();
        }
    });
    about.box.Button(WAboutBox::SystemInfoId)->click();
    EXPECT_EQ(caption, QStringLiteral("System Info"));
    EXPECT_EQ(owner, &about.box);
    EXPECT_FALSE(scrolling);
    EXPECT_TRUE(about.box.Picture().IsScrolling());
}

TEST(WAboutBox, WithoutParametersTheBoxEndsAtOnce)
{
    WAboutBox box;
    // SetParams was not called, so DoModal has to return 0 by itself; nothing here would close a
    // box that did open.
    EXPECT_EQ(box.DoModal(), 0);
    EXPECT_FALSE(box.isVisible());
}

} // namespace

namespace {

TEST(NoticeText, ThisProjectsUtf8AndTheMakersAnsiNoticesBothReadAsText)
{
    EXPECT_EQ(NoticeText("Copyright \xc2\xa9 2026"), QStringLiteral("Copyright \u00a9 2026"));
    // The byte a9 on its own is not valid UTF-8, so the text has to be read as ANSI instead. In
    // the line above, the pair c2 a9 is valid and gives one sign, not two.
    EXPECT_EQ(NoticeText("Copyright \xa9 2026 Caf\xe9"), QStringLiteral("Copyright \u00a9 2026 Caf\u00e9"));
    // In Windows-1252 the bytes 93 and 94 are curly quotes, while in Latin-1 they are control
    // codes, so this case tells the two apart. The q ends the hex escape; a letter from a to f
    // there would be taken into it.
    EXPECT_EQ(NoticeText("\x93quoted\x94"), QStringLiteral("\u201cquoted\u201d"));
    EXPECT_EQ(NoticeText(""), QString());
}

} // namespace
