// The notices dialog and its printout: jobs printed to real PDF files and read back with
// pdftotext, page by page.
#include "utl/about/WCopyrightsDlg.h"
#include "utl/about/WUtlPrintDialog.h"
#include "utl/dialog/ContextHelp.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Page = std::vector<std::string>; // the page's non-empty lines, trimmed

// A missing tool is reported with the way to install it, but the check does not end the test: an
// empty path is returned and the run that follows fails as well.
std::filesystem::path Tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " (poppler-utils) is needed: scripts/install-deps.sh --tests";
    return path.toStdString();
}

std::vector<Page> PdfPages(const std::filesystem::path &pdf)
{
    // The dash as output name makes pdftotext write to standard output, and -layout keeps the text
    // in its place on the page, so header, body and footer come out in order.
    const zztest::ProgramResult result
        = zztest::RunProgram(Tool("pdftotext"), { "-layout", pdf.string(), "-" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Starts with one open page, to which lines are added until the first form feed.
    std::vector<Page> pages(1);
    std::istringstream text(result.out);
    std::string line;
    while (std::getline(text, line)) {
        for (;;) {
            const auto feed = line.find('\f');
            const std::string part = line.substr(0, feed);
            const auto first = part.find_first_not_of(' ');
            // Lines that are blank or hold only spaces are left out, so the tests can compare
            // pages without counting the space between header, body and footer.
            if (first != std::string::npos)
                pages.back().push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
            if (feed == std::string::npos)
                break;
            pages.emplace_back();
            line = line.substr(feed + 1);
        }
    }
    // pdftotext ends the last page with a form feed too.
    if (!pages.empty() && pages.back().empty())
        pages.pop_back();
    // One empty page at most is dropped, so a blank sheet at the end of a printout would still be
    // counted. Output without any text or feed gives no pages at all.
    return pages;
}

std::string PdfTitle(const std::filesystem::path &pdf)
{
    const zztest::ProgramResult result = zztest::RunProgram(Tool("pdfinfo"), { pdf.string() });
    std::istringstream text(result.out);
    for (std::string line; std::getline(text, line);) {
        // The search starts at 6, just past "Title:", and skips the spaces that pad the column.
        // Without such a line the result is an empty string.
        if (line.rfind("Title:", 0) == 0)
            return line.substr(line.find_first_not_of(' ', 6));
    }
    return {};
}

// A print dialog that keeps its refusals instead of showing them.
class QuietPrintDialog : public WUtlPrintDialog {
public:
    QStringList refusals;

protected:
    void ReportRefusal(const QString &message) override { refusals << message; }
};

QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Notice line %1").arg(i);
    // The lines are joined with carriage return and line feed and none follows the last, so the
    // count of lines is exactly the count asked for.
    return lines.join(QStringLiteral("\r\n"));
}

PrintJob NoticeJob(const QString &notice, const std::optional<QString> &title = std::nullopt)
{
    WCopyrightsDlg dialog;
    dialog.SetText(notice);
    dialog.SetTitle(title);
    return dialog.BuildPrintJob();
}

// How many body lines a page of the notices' printout holds.
int LinesPerPage(const zztest::TempFolder &folder)
{
    // The number depends on the font and the paper, so it is measured by printing a one-line
    // notice rather than written down. LinesPerPage is read after DoModal, when the page has been
    // laid out.
    QuietPrintDialog print;
    print.SetJob(NoticeJob(QStringLiteral("one line")));
    print.Job().output = QString::fromStdString((folder / "probe.pdf").string());
    print.DoModal();
    return print.LinesPerPage();
}

TEST(PrintPagination, PagesAreTheBodyHeightRoundedUpToWholePages)
{
    struct Case {
        int total;
        int body;
        int pages;
    };
    // An exact multiple must not add a page: 200 / 100 is 2, and 201 is 3. The last total is close
    // to the top of a 32-bit int: 2'000'000'000 / 7 is 285'714'285.7, rounded up. A height of 0
    // gives 0 pages here, although an empty notice still prints one sheet, as tested below.
    for (const Case c : { Case { 0, 100, 0 }, Case { 1, 100, 1 }, Case { 100, 100, 1 }, Case { 200, 100, 2 },
             Case { 201, 100, 3 }, Case { 2'000'000'000, 7, 285'714'286 } })
        EXPECT_EQ(BodyPageCount(c.total, c.body), c.pages) << c.total << " / " << c.body;
}

TEST(PrintPagination, OnlyTheFirstPageMarkTakesTheNumber)
{
    EXPECT_EQ(WithPageNumber(QStringLiteral("Page: #p"), 12), QStringLiteral("Page: 12"));
    // The second mark stays as it is; a text without a mark comes back unchanged.
    EXPECT_EQ(WithPageNumber(QStringLiteral("#p of #p"), 2), QStringLiteral("2 of #p"));
    EXPECT_EQ(WithPageNumber(QStringLiteral("Copyright Text"), 3), QStringLiteral("Copyright Text"));
}

TEST(NoticePrintout, AnEmptyNoticeIsOnePageWithHeaderAndFooter)
{
    zztest::TempFolder folder("zz-print");
    QuietPrintDialog print;
    print.SetJob(NoticeJob(QString()));
    print.Job().output = QString::fromStdString((folder / "empty.pdf").string());
    EXPECT_EQ(print.DoModal(), QDialog::Accepted);

    const std::vector<Page> pages = PdfPages(folder / "empty.pdf");
    ASSERT_EQ(pages.size(), 1u);
    // The page has no body line, yet it must carry both header and footer.
    EXPECT_EQ(pages[0], (Page { "Copyright Text", "Page: 1" }));
    EXPECT_TRUE(print.refusals.isEmpty());
}

TEST(NoticePrintout, ABodyOfTwoFullPagesPrintsTwoAndOneLineMoreThree)
{
    zztest::TempFolder folder("zz-print");
    const int perPage = LinesPerPage(folder);
    // Guards the sums below, which divide by this number, and makes sure a page holds enough lines
    // for a page break to mean something.
    ASSERT_GT(perPage, 10);

    // The two lengths on either side of the break: one that just fills two pages and one that
    // needs a third for a single line.
    for (const int lines : { 2 * perPage, 2 * perPage + 1 }) {
        const std::filesystem::path pdf = folder / ("notice-" + std::to_string(lines) + ".pdf");
        QuietPrintDialog print;
        print.SetJob(NoticeJob(NumberedLines(lines)));
        print.Job().output = QString::fromStdString(pdf.string());
        print.DoModal();
        // BodyHeight / perPage is the height of one line. With 50 lines in a body of 5000, 100
        // lines make 10000 and 101 lines make 10100. This holds only while the body height is a
        // whole number of lines.
        EXPECT_EQ(print.TotalHeight(),
            2 * print.BodyHeight() + (lines - 2 * perPage) * (print.BodyHeight() / perPage));

        const std::vector<Page> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), lines == 2 * perPage ? 2u : 3u) << lines << " lines";
        // Counts on across the pages, so a line cut off, lost or printed twice at a break shows up
        // as a wrong number.
        int next = 1;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Page &page = pages[p];
            // Header, at least one body line and footer; front and back below need the page not to
            // be empty.
            ASSERT_GE(page.size(), 3u);
            EXPECT_EQ(page.front(), "Copyright Text") << "page " << p + 1;
            EXPECT_EQ(page.back(), "Page: " + std::to_string(p + 1));
            // Whole lines, in order, none lost or repeated at a page break.
            for (std::size_t i = 1; i + 1 < page.size(); ++i)
                EXPECT_EQ(page[i], "Notice line " + std::to_string(next++)) << "page " << p + 1;
            if (p + 1 < pages.size()) {
                // The two extra lines are the header and the footer. The last page is left out, as
                // it may be shorter.
                EXPECT_EQ(page.size(), static_cast<std::size_t>(perPage) + 2) << "a full page";
            }
        }
        EXPECT_EQ(next, lines + 1);
    }
}

TEST(NoticePrintout, TheLicenceFromTheAboutBoxIsTitledLicenseThroughout)
{
    zztest::TempFolder folder("zz-print");
    WCopyrightsDlg dialog;
    dialog.SetText(QStringLiteral("You may use this program."));
    dialog.SetTitle(QStringLiteral("License"));
    // The title has to be set before this call, which puts it in the caption.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("License"));

    QuietPrintDialog print;
    print.SetJob(dialog.BuildPrintJob());
    EXPECT_EQ(print.Job().header, QStringLiteral("License"));
    EXPECT_EQ(print.Job().footer, QStringLiteral("Page: #p"));
    EXPECT_EQ(print.Job().documentName, QStringLiteral("zizoridev - License"));
    print.Job().output = QString::fromStdString((folder / "licence.pdf").string());
    print.DoModal();

    const std::vector<Page> pages = PdfPages(folder / "licence.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Page { "License", "You may use this program.", "Page: 1" }));
    // The document name given to the print job ends up as the title inside the PDF.
    EXPECT_EQ(PdfTitle(folder / "licence.pdf"), "zizoridev - License");
}

TEST(NoticePrintout, AFooterWithTwoMarksNumbersOnlyTheFirst)
{
    zztest::TempFolder folder("zz-print");
    QuietPrintDialog print;
    // The job is filled in by hand, because the notices dialog sets its own footer with a single
    // mark. The header goes through the same numbering: "Top #p" becomes "Top 1".
    PrintJob job;
    job.body = QStringLiteral("Body");
    job.header = QStringLiteral("Top #p");
    job.footer = QStringLiteral("#p of #p");
    job.output = QString::fromStdString((folder / "marks.pdf").string());
    print.SetJob(job);
    print.DoModal();
    const std::vector<Page> pages = PdfPages(folder / "marks.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Page { "Top 1", "Body", "1 of #p" }));
}

TEST(NoticePrintout, APageWithNoRoomForALineIsRefusedAndNothingIsWritten)
{
    zztest::TempFolder folder("zz-print");
    // Two margins that leave no room for a line, the second far larger than the first. Both must
    // end in one refusal, zero lines per page and no file, so the refusal has to come before the
    // output is opened.
    for (const int topMargin : { 1000, 100000 }) {
        QuietPrintDialog print;
        print.SetJob(NoticeJob(NumberedLines(3)));
        print.Job().topMargin = topMargin;
        print.Job().output = QString::fromStdString((folder / "refused.pdf").string());
        print.DoModal();
        EXPECT_EQ(print.refusals.size(), 1) << topMargin;
        EXPECT_EQ(print.LinesPerPage(), 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "refused.pdf"));
    }
}

TEST(WCopyrightsDlg, ShowsTheNoticeReadOnlyInTheNoticeFace)
{
    WCopyrightsDlg dialog;
    dialog.SetText(QStringLiteral("First line\r\nSecond line"));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Copyright"));
    EXPECT_TRUE(dialog.TextBox()->isReadOnly());
    // The text box gives its line ends back as plain line feeds, so the carriage return must be
    // gone and must not have made an empty line.
    EXPECT_EQ(dialog.TextBox()->toPlainText(), QStringLiteral("First line\nSecond line"));
    EXPECT_EQ(dialog.TextBox()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(dialog.TextBox()->font().pointSizeF(), dialog.font().pointSizeF()) << "the dialog's size";
    EXPECT_EQ(dialog.BuildPrintJob().header, QStringLiteral("Copyright Text"));
}

TEST(WCopyrightsDlg, PrintOpensTheSystemPrintDialogAndCancellingPrintsNothing)
{
    WCopyrightsDlg dialog;
    dialog.SetText(QStringLiteral("Notice"));
    dialog.OnInitDialog();
    dialog.show();
    bool sawPrintDialog = false;
    // Has to be queued before the click, which does not return while the print dialog is open. If
    // another window or none came up, the flag stays false.
    QTimer::singleShot(0, [&] {
        if (auto *open = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            sawPrintDialog = true;
            open->reject();
        }
    });
    dialog.PrintButton()->click();
    EXPECT_TRUE(sawPrintDialog);
}

// The printout is always the whole notice in page order, so the dialog offers no page range, no
// odd or even pages and no reverse order. The widgets are Qt's own; a Qt that renames them fails
// here rather than offering the choices again unnoticed.
TEST(WUtlPrintDialog, OffersNeitherAPageRangeNorAReverseOrder)
{
    WUtlPrintDialog dialog;
    dialog.show();
    QApplication::processEvents();
    const QWidget *options = dialog.findChild<QWidget *>(QStringLiteral("copiesTab"));
    ASSERT_NE(options, nullptr);
    // The user opens the options part of the dialog.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        // Looks for the word inside the button's text, so a shortcut mark or arrows around it do
        // not matter. It does rely on the dialog's English texts.
        if (button->text().contains(QStringLiteral("Options")))
            button->click();
    }
    QApplication::processEvents();
    for (const char *name : { "printRange", "from", "to", "pagesRadioButton", "pageSetCombo", "reverse" }) {
        const QWidget *choice = dialog.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(choice, nullptr) << name;
        // Visibility is asked relative to the options tab, so it does not matter whether that tab
        // is showing now. Hidden or disabled is enough for a choice to count as not offered.
        EXPECT_FALSE(choice->isVisibleTo(options) && choice->isEnabled()) << name << " is offered";
    }
    const QWidget *copies = dialog.findChild<QWidget *>(QStringLiteral("copies"));
    ASSERT_NE(copies, nullptr);
    // The counterpart to the loop above: a control found in the same way that must count as
    // visible, so the test does not pass merely because everything is hidden.
    EXPECT_TRUE(copies->isVisibleTo(options)) << "the options tab itself stays";
    dialog.reject();
}

// A help engine that notes what it is asked instead of reading a help file.
class RecordingHelp : public HelpEngine {
public:
    // Puts itself in place as the engine for as long as it lives, and the destructor takes it out
    // again so that no pointer to a dead object remains. One such object at a time, since the
    // engine is a single shared setting.
    RecordingHelp() { UtlSetHelpEngine(this); }
    ~RecordingHelp() override { UtlSetHelpEngine(nullptr); }

    QString TopicText(const QString &helpFile, HelpContext context) override
    {
        asked.emplace_back(helpFile, context);
        return QStringLiteral("topic");
    }
    void ShowPopup(const QPoint &, const QString &text, QWidget *) override { shown << text; }
    bool ShowContextMenu(const QPoint &, QWidget *) override { return true; }

    std::vector<std::pair<QString, HelpContext>> asked;
    QStringList shown;
};

TEST(WCopyrightsDlg, F1OnTheNoticeShowsItsTopicFromTheHelpFile)
{
    // Declared before the dialog, so the engine is in place when the dialog is made and is removed
    // after the dialog is gone.
    RecordingHelp help;
    WCopyrightsDlg dialog(nullptr, QStringLiteral("/opt/zizoridev/vkl.hlp"));
    dialog.SetText(QStringLiteral("Notice"));
    dialog.OnInitDialog();
    dialog.show();
    dialog.TextBox()->setFocus();
    QTest::keyClick(dialog.TextBox(), Qt::Key_F1);
    // Ends the test if no topic was asked for, since the next line reads the first entry.
    ASSERT_EQ(help.asked.size(), 1u);
    EXPECT_EQ(help.asked[0], std::pair(QStringLiteral("/opt/zizoridev/vkl.hlp"), HelpContext { 1342177292 }));
    EXPECT_EQ(help.shown, QStringList { QStringLiteral("topic") });

    // The buttons have no topic of their own: the pop-up says so and no topic is read.
    dialog.PrintButton()->setFocus();
    QTest::keyClick(dialog.PrintButton(), Qt::Key_F1);
    // Still 1 from the notice's own topic, while the pop-ups went from 1 to 2: the button's pop-up
    // text did not come from the help file.
    EXPECT_EQ(help.asked.size(), 1u);
    EXPECT_EQ(help.shown.size(), 2);
}

} // namespace
