// The about box with this program's values: caption, version and build lines, the layout around
// the picture, the double-click switch to the credits, the speed keys and the notice buttons.
#include "utl/about/WAboutBox.h"

#include "utl/about/ControlId.h"
#include "utl/about/DialogUnits.h"
#include "utl/about/WCopyrightsDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Forty lines with no newline after the last one. The tests compare the picture's text with this
// exact string.
QString Credits()
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("Family member %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Sets the first member to true, where the tests that return AboutNotices {} leave it at its
// default. The texts are taken by value and moved on, so a caller can pass temporaries.
AboutNotices Notices(QString copyright, QString credits, QString licence)
{
    return { true, std::move(copyright), std::move(credits), std::move(licence) };
}

// Grabs the box to a picture when ZZ_SCREENSHOT_DIR names a folder, for looking at it.
void SaveScreenshot(QWidget &widget, const char *name)
{
    // Without the variable nothing is grabbed. The result of save() is ignored, so a folder that
    // does not exist fails no test.
    if (const char *folder = std::getenv("ZZ_SCREENSHOT_DIR"))
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

// Takes a box through the steps of opening without a modal loop, so a test keeps control and can
// look at it at once. Parameters and loader have to be set before OnInitDialog, as in the
// constructor below.
struct OpenAboutBox {
    explicit OpenAboutBox(AboutNoticesLoader loader = {})
    {
        // The box gets the address of a member of this struct. As params is declared before box,
        // it is built first and destroyed last, so the pointer stays good for the box's whole
        // life.
        box.SetParams(&params);
        box.SetNoticesLoader(std::move(loader));
        EXPECT_TRUE(box.OnInitDialog());
        box.show();
    }

    void DoubleClickPicture(QPoint at = QPoint(200, 100))
    {
        // The point counts from the inside of the frame, so the same numbers hit the same picture
        // pixel whatever the border's width.
        QTest::mouseDClick(&box.Picture(), Qt::LeftButton, {}, box.Picture().contentsRect().topLeft() + at);
    }

    // Keep this ahead of box: the order of declaration decides which of the two outlives the
    // other.
    AboutParams params = ZizoridevAboutParams();
    WAboutBox box;
};

TEST(WAboutBox, ShowsThisProgramsNameVersionAndAnEmptyBuildLine)
{
    OpenAboutBox about([] { return AboutNotices {}; });
    EXPECT_EQ(about.box.windowTitle(), QStringLiteral("About Valmor Kinloom Zizoridev"));
    const QStringList version = about.box.Line(WAboutBox::VersionLineId)->text().split(QLatin1Char('\n'));
    // Has to stop the test on failure, because the next lines index both elements.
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
    OpenAboutBox about;
    // Template positions are in dialog units, which depend on the box's font. Converting them here
    // with that font keeps the expected pixels right on a machine with other fonts.
    const DialogUnits units(about.box.font());
    const QRect frame = about.box.Picture().geometry();
    const int border = about.box.Picture().contentsRect().left();
    EXPECT_EQ(about.box.Picture().contentsRect().size(), QSize(423, 227));
    EXPECT_EQ(frame.topLeft(), units.Rect(3, 3, 0, 0).topLeft());

    // How far the framed picture differs from the 299 by 153 units the template gives it; negative
    // if the picture is smaller. What lies to the right is expected to shift by dx and what lies
    // below by dy.
    const int dx = frame.width() - units.X(299);
    const int dy = frame.height() - units.Y(153);
    // The units cancel out, so this checks that the frame is as wide as the 423 pixels of the
    // picture plus one border on each side.
    EXPECT_EQ(dx, 423 + 2 * border - units.X(299));
    EXPECT_EQ(about.box.size(), QSize(units.X(367) + dx, units.Y(227) + dy));
    for (const int id :
        { WAboutBox::CloseId, WAboutBox::SystemInfoId, WAboutBox::CopyrightId, WAboutBox::LicenseId })
        EXPECT_EQ(about.box.Button(id)->x(), units.X(305) + dx) << id;
    // The buttons stand beside the picture, not below it, so dx moves them but dy must not.
    EXPECT_EQ(about.box.Button(WAboutBox::LicenseId)->y(), units.Y(92)) << "buttons keep their height";
    for (const int id : { WAboutBox::VersionLineId, WAboutBox::BuildLineId }) {
        QLabel *line = about.box.Line(id);
        EXPECT_EQ(line->x(), frame.x()) << id;
        EXPECT_EQ(line->width(), frame.width()) << id;
    }
    // Both lines lie below the picture and so move down by dy, while their x and width follow the
    // frame.
    EXPECT_EQ(about.box.Line(WAboutBox::VersionLineId)->y(), units.Y(160) + dy);
    EXPECT_EQ(about.box.Line(WAboutBox::BuildLineId)->y(), units.Y(182) + dy);
    // Everything still inside the box.
    for (QWidget *child : about.box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(about.box.rect().contains(child->geometry())) << ControlIdOf(child);
}

TEST(WAboutBox, DoubleClicksSwitchToTheCreditsAndBack)
{
    OpenAboutBox about([] { return Notices(QStringLiteral("(c)"), Credits(), QStringLiteral("Licence")); });
    WTextScrollCtrl &picture = about.box.Picture();
    ASSERT_TRUE(about.box.SwitchEnabled());

    about.DoubleClickPicture();
    EXPECT_TRUE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Text(), Credits());
    EXPECT_EQ(picture.Scroll().Y(), 0) << "the credits start at the top";
    EXPECT_TRUE(picture.IsScrolling());
    // Ticks are given by hand, so the position is exact without waiting for a timer: five ticks
    // move the text up from 0 to -5. The cast is needed because Scroll() is used here as a
    // read-only view.
    for (int i = 0; i < 5; ++i)
        const_cast<TextScroll &>(picture.Scroll()).Tick();
    EXPECT_EQ(picture.Scroll().Y(), -5);
    SaveScreenshot(about.box, "about-box-credits.png");

    about.DoubleClickPicture(); // no normal text to go back to: the credits roll on
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Text(), Credits());
    // Still -5: switching back without a normal text must not restart the roll.
    EXPECT_EQ(picture.Scroll().Y(), -5);

    // The picture measures 423 by 227, so its last pixel is (422, 226). This point lies one short
    // of that in both directions.
    about.DoubleClickPicture(QPoint(421, 225)); // the last point inside the hot rectangle
    EXPECT_TRUE(about.box.ShowingAlternate());
    EXPECT_EQ(picture.Scroll().Y(), 0) << "restarted from the top";
}

TEST(WAboutBox, ADoubleClickOutsideThePictureSwitchesNothing)
{
    // Credits are supplied so that a wrong switch would show, both in the flag and in the text
    // height.
    OpenAboutBox about([] { return Notices({}, Credits(), {}); });
    QTest::mouseDClick(about.box.Button(WAboutBox::CloseId), Qt::LeftButton);
    // A point just inside the bottom right corner, which tests the box's own surface as the button
    // above tests a child.
    QTest::mouseDClick(&about.box, Qt::LeftButton, {}, QPoint(about.box.width() - 2, about.box.height() - 2));
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(about.box.Picture().Scroll().TextHeight(), 0);
}

TEST(WAboutBox, WithoutABoxFileNothingSwitchesAndTheNoticeButtonsOpenNothing)
{
    OpenAboutBox about([] { return AboutNotices {}; });
    EXPECT_FALSE(about.box.SwitchEnabled());
    about.DoubleClickPicture();
    EXPECT_FALSE(about.box.ShowingAlternate());
    EXPECT_EQ(about.box.Picture().Scroll().TextHeight(), 0);

    // A notice opened by mistake would block click() in its own event loop. The zero-interval
    // timer also runs in that loop, where it records the dialog and closes it, so the test fails
    // instead of hanging.
    bool opened = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &about.box) {
            opened = true;
            modal->close();
        }
    });
    watchdog.start(0);
    for (const int id : { WAboutBox::CopyrightId, WAboutBox::LicenseId }) {
        // With no notices loaded the buttons stay enabled and do nothing, unlike a loaded set with
        // an empty text, which disables its button.
        EXPECT_TRUE(about.box.Button(id)->isEnabled()) << id;
        about.box.Button(id)->click();
    }
    // Gives the watchdog a turn even if no click started a loop, so a dialog shown without
    // blocking is noticed too.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST(WAboutBox, EmptyNoticesDisableTheirButtons)
{
    struct Case {
        AboutNotices notices;
        bool copyright;
        bool licence;
        bool switches;
    };
    const Case cases[] = {
        { Notices(QStringLiteral("(c)"), QStringLiteral("Thanks"), QString()), true, false, true },
        { Notices(QString(), QStringLiteral("Thanks"), QStringLiteral("Licence")), false, true, true },
        { Notices(QStringLiteral("(c)"), QString(), QStringLiteral("Licence")), true, true, false },
    };
    for (const Case &c : cases) {
        OpenAboutBox about([&] { return c.notices; });
        EXPECT_EQ(about.box.Button(WAboutBox::CopyrightId)->isEnabled(), c.copyright);
        EXPECT_EQ(about.box.Button(WAboutBox::LicenseId)->isEnabled(), c.licence);
        EXPECT_EQ(about.box.SwitchEnabled(), c.switches);
    }
}

TEST(WAboutBox, PlusAndMinusChangeTheSpeedWithinOneToThree)
{
    OpenAboutBox about;
    // The keys are sent to a child button, so the box must react to them although it does not
    // receive them first.
    QWidget *focus = about.box.Button(WAboutBox::CloseId);
    EXPECT_EQ(about.box.Picture().Speed(), 1);
    // One press more than the range allows: 1, 2, 3 and then still 3. The three minus keys below
    // do the same at the lower end, from 2 to 1 and no further.
    QTest::keyClicks(focus, QStringLiteral("+++"));
    EXPECT_EQ(about.box.Picture().Speed(), 3);
    QTest::keyClicks(focus, QStringLiteral("-"));
    EXPECT_EQ(about.box.Picture().Speed(), 2);
    QTest::keyClicks(focus, QStringLiteral("---"));
    EXPECT_EQ(about.box.Picture().Speed(), 1);
    EXPECT_TRUE(about.box.isVisible()) << "the keys do not close the box";
}

TEST(WAboutBox, TheCreditsStandStillWhileANoticeIsOpen)
{
    OpenAboutBox about([] {
        return Notices(QStringLiteral("Copyright notice"), Credits(), QStringLiteral("Licence notice"));
    });
    about.DoubleClickPicture();
    ASSERT_TRUE(about.box.Picture().IsScrolling());

    // Scrolling starts as true and the texts start empty, so the checks below fail if the notice
    // never appears.
    struct Seen {
        QString caption;
        QString text;
        bool scrolling = true;
    };
    for (const auto &[id, caption, text] :
        { std::tuple { WAboutBox::CopyrightId, "Copyright", "Copyright notice" },
            std::tuple { WAboutBox::LicenseId, "License", "Licence notice" } }) {
        Seen seen;
        // Must be queued before click(), which does not return while the notice is open. The
        // callback runs inside the notice's loop, reads its state there and accepts it to let
        // click() return.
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
        EXPECT_EQ(seen.text, QString::fromLatin1(text));
        EXPECT_FALSE(seen.scrolling) << caption;
        // Checked after the notice has closed, and also what the second pass relies on to find the
        // credits rolling.
        EXPECT_TRUE(about.box.Picture().IsScrolling()) << "rolling again after " << caption;
    }
}

TEST(WAboutBox, WithoutParametersTheBoxEndsAtOnce)
{
    // No SetParams call, which is the case under test: DoModal has to return by itself, as nothing
    // here would close the box.
    WAboutBox box;
    EXPECT_EQ(box.DoModal(), 0);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
