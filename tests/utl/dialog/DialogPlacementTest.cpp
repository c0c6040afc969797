#include "utl/dialog/DialogPlacement.h"

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const ScreenMetrics Screen { QRect(0, 0, 1024, 768), 1, 1 };

TEST(DialogPlacement, OverTheOwnerThenClampedToTheScreen)
{
    struct Case {
        const char *name;
        QRect owner;
        QSize dialog;
        ScreenMetrics metrics;
        QPoint expected;
    };
    const Case cases[] = {
        { "centred", QRect(100, 100, 400, 300), QSize(200, 100), Screen, QPoint(200, 200) },
        { "halves round toward zero", QRect(0, 0, 9, 9), QSize(10, 10), Screen, QPoint(0, 0) },
        { "owner near the right edge", QRect(900, 100, 200, 300), QSize(300, 100), Screen, QPoint(725, 200) },
        { "owner near the bottom edge", QRect(100, 700, 400, 300), QSize(200, 200), Screen,
            QPoint(200, 569) },
        { "owner beyond the left edge", QRect(-500, 100, 400, 300), QSize(200, 100), Screen,
            QPoint(-1, 200) },
        { "dialog larger than the screen", QRect(0, 0, 1024, 768), QSize(1200, 900), Screen, QPoint(-1, -1) },
        { "wider borders", QRect(900, 100, 200, 300), QSize(300, 100),
            ScreenMetrics { QRect(0, 0, 1024, 768), 4, 4 }, QPoint(728, 200) },
        { "second screen to the right", QRect(1900, 100, 200, 300), QSize(300, 100),
            ScreenMetrics { QRect(1024, 0, 1280, 1024), 1, 1 }, QPoint(1850, 200) },
        { "second screen, owner beyond its left", QRect(900, 100, 200, 300), QSize(300, 100),
            ScreenMetrics { QRect(1024, 0, 1280, 1024), 1, 1 }, QPoint(1023, 200) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(UtlCentredOverOwner(c.owner, c.dialog, c.metrics), c.expected) << c.name;
}

TEST(DialogPlacement, OnTheScreenWithoutRightOrBottomClamp)
{
    EXPECT_EQ(UtlCentredOnScreen(QSize(200, 100), Screen), QPoint(412, 334));
    EXPECT_EQ(UtlCentredOnScreen(QSize(1201, 901), Screen), QPoint(-1, -1));
    EXPECT_EQ(UtlCentredOnScreen(QSize(200, 100), ScreenMetrics { QRect(1024, 0, 1280, 1024), 1, 1 }),
        QPoint(1564, 462));
}

// Real windows: the owner's frame and state decide, and only the position changes.
TEST(DialogPlacement, MovesTheDialogOverItsOwnerOrToTheScreen)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    const QSize size(200, 100); // no frame on the offscreen platform

    UtlCentreOnOwner(&dialog, Screen);
    const QRect ownerFrame = owner.frameGeometry();
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
        QPoint((2 * ownerFrame.left() + ownerFrame.width() - size.width()) / 2,
            (2 * ownerFrame.top() + ownerFrame.height() - size.height()) / 2));
    EXPECT_EQ(dialog.size(), size);

    owner.showMinimized();
    ASSERT_TRUE(owner.isMinimized());
    UtlCentreOnOwner(&dialog, Screen);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), UtlCentredOnScreen(size, Screen));

    QDialog orphan;
    orphan.resize(300, 200);
    UtlCentreOnOwner(&orphan, Screen);
    EXPECT_EQ(orphan.frameGeometry().topLeft(), UtlCentredOnScreen(QSize(300, 200), Screen));
}

} // namespace
