/*
 * Checks how a label turns from plain template text into a read-only text box with a 12 x 12
 * picture beside it. The first SetDetails call creates both children; later calls must keep those
 * same widgets, so the tests hold on to the pointers and compare them. The expected rectangles
 * follow from the label's size: the box takes what is left after 18 pixels, at full height.
 */
#include "ui/DetailsLabel.h"
#include "QtPrinters.h"
#include "ui/KeyColourDrawing.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

TEST(DetailsLabel, ShowsItsTemplateTextUntilTheFirstDetails)
{
    DetailsLabel label("Static");
    label.resize(300, 120);
    EXPECT_EQ(label.text(), "Static");
    EXPECT_EQ(label.TextBox(), nullptr);
    EXPECT_TRUE(label.findChildren<QWidget *>().isEmpty());

    // The \r\n pairs must each come out as one line break, so a single blank line stays between
    // the sentences.
    label.SetDetails("Don't forget: Anna\r\n\r\nCall her.", 138);
    EXPECT_EQ(label.text(), "");
    ASSERT_NE(label.TextBox(), nullptr);
    EXPECT_EQ(label.TextBox()->objectName(), "5012");
    EXPECT_EQ(label.TextBox()->toPlainText(), "Don't forget: Anna\n\nCall her.");
    EXPECT_TRUE(label.TextBox()->isReadOnly());
    EXPECT_EQ(label.TextBox()->geometry(), QRect(18, 0, 282, 120));
    EXPECT_EQ(label.Picture()->geometry(), QRect(2, 2, 12, 12));
    // QImage equality also compares formats, and the pixmap may hold another one than the loaded
    // picture, so that is converted first.
    EXPECT_EQ(label.Picture()->pixmap().toImage(),
        LoadPicture(138).convertToFormat(label.Picture()->pixmap().toImage().format()));
}

TEST(DetailsLabel, LaterDetailsReplaceTextAndPictureInTheSameChildren)
{
    DetailsLabel label("Static");
    label.resize(300, 120);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.SetDetails("first", 138);
    QPlainTextEdit *textBox = label.TextBox();
    QLabel *picture = label.Picture();
    label.SetDetails("second", 162);
    EXPECT_EQ(label.TextBox(), textBox);
    EXPECT_EQ(label.Picture(), picture);
    EXPECT_EQ(label.findChildren<QPlainTextEdit *>().size(), 1);
    EXPECT_EQ(textBox->toPlainText(), "second");
    EXPECT_EQ(
        picture->pixmap().toImage(), LoadPicture(162).convertToFormat(picture->pixmap().toImage().format()));
    label.SetDetails("third", 0);
    EXPECT_TRUE(picture->pixmap().isNull()) << "no picture for item value 0";

    // The box follows a resize: 420 - 18 leaves it 402 wide.
    label.resize(420, 90);
    EXPECT_EQ(textBox->geometry(), QRect(18, 0, 402, 90));
}

TEST(DetailsLabel, LongDetailsWrapAndScrollVertically)
{
    DetailsLabel label("Static");
    label.resize(200, 80);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "A line of details long enough to need wrapping in a narrow box\r\n";
    text += std::string(300, 'x'); // one word wider than the box
    label.SetDetails(text, 160);
    // Lets pending layout events run, so the scroll ranges read below are settled.
    QApplication::processEvents();
    QPlainTextEdit *box = label.TextBox();
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "lines wrap, nothing scrolls sideways";
}
