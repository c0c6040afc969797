#pragma once

#include "utl/about/PrintJob.h"

#include <QPrintDialog>
#include <QRect>

#include <memory>

class QPainter;
class WrappedText;

// Pages a word-wrapped body of `totalHeight` pixels needs at `bodyHeight` pixels a page
// (bodyHeight > 0): the quotient rounded up.
constexpr int BodyPageCount(int totalHeight, int bodyHeight) noexcept
{
    return static_cast<int>((static_cast<long long>(totalHeight) + bodyHeight - 1) / bodyHeight);
}

// `text` with its first "#p" replaced by the page number.
QString WithPageNumber(QString text, int pageNumber);

// The system's print dialog followed by a plain paginated text printer: a header, the body in
// whole lines, and a footer with the page number on every page, inside fixed margins. A job that
// names an output file is written there as PDF without showing the dialog.
class WUtlPrintDialog : public QPrintDialog {
public:
    // The default job: every margin and gap 5, no texts, no fonts, no document name.
    WUtlPrintDialog();
    ~WUtlPrintDialog() override;

    PrintJob &Job() { return m_job; }
    void SetJob(PrintJob job) { m_job = std::move(job); }

    // The print dialog (unless the job names an output file), then the print run under the wait
    // cursor. The dialog's result: QDialog::Accepted or QDialog::Rejected.
    int DoModal();

    // The whole print run. False when nothing was printed: no printer, the document could not be
    // started, or the page holds no whole line of the body (the user is told).
    virtual bool PrintDocument();
    // Instead of PrintBodyPage when the body is empty: no further pages.
    virtual bool PrintNoBody();
    // The current page's slice of the body; true while more pages follow.
    virtual bool PrintBodyPage();
    virtual void PrintHeader();
    virtual void PrintFooter();
    virtual void NextPage();

    // Facts of the last print run, for its callers and tests.
    int PageNumber() const noexcept { return m_pageNumber; }
    int LinesPerPage() const noexcept { return m_linesPerPage; }
    int BodyHeight() const noexcept { return m_bodyHeight; }
    int TotalHeight() const noexcept { return m_totalHeight; }

protected:
    void showEvent(QShowEvent *event) override;
    // Tells the user why the job cannot be printed (a message box owned by no window).
    virtual void ReportRefusal(const QString &message);

private:
    void DrawText(const QString &text, const std::optional<QFont> &font, const QRect &rect);

    PrintJob m_job;
    QPainter *m_painter = nullptr; // only while PrintDocument runs
    std::unique_ptr<WrappedText> m_body;
    int m_pageNumber = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QRect m_headerRect;
    QRect m_footerRect;
    QRect m_bodyRect;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    int m_bodyHeight = 0;
    int m_linesPerPage = 0;
    int m_totalHeight = 0;
};
