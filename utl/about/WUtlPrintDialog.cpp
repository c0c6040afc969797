#include "utl/about/WUtlPrintDialog.h"

#include "utl/about/WrappedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>

namespace {

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Fine enough for text on paper; a PDF keeps its text as text whatever the resolution.
constexpr int PrintResolution = 300;

} // namespace

QString WithPageNumber(QString text, int pageNumber)
{
    const qsizetype at = text.indexOf(QStringLiteral("#p"));
    if (at >= 0)
        text.replace(at, 2, QString::number(pageNumber));
    return text;
}

WUtlPrintDialog::WUtlPrintDialog()
    : QPrintDialog(static_cast<QWidget *>(nullptr))
{
    // Whole documents only: no selection, no page range; copies are the printer's business.
    // Printing to a file stays available: on many desktops a PDF is the only printer there is.
    setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    printer()->setResolution(PrintResolution);
}

WUtlPrintDialog::~WUtlPrintDialog() = default;

void WUtlPrintDialog::showEvent(QShowEvent *event)
{
    QPrintDialog::showEvent(event);
    // The printout is always the whole document in page order. Qt's own dialog keeps offering a
    // page range, odd or even pages and a reverse order even without the page-range option, and
    // a PDF printout would ignore them: the choices are taken out of the dialog. The widgets
    // have no public face; they are found by the names Qt gives them.
    for (const char *name : { "gbPrintRange", "reverse" }) {
        if (auto *choice = findChild<QWidget *>(QLatin1String(name)))
            choice->hide();
    }
}

int WUtlPrintDialog::DoModal()
{
    int result = QDialog::Accepted;
    if (m_job.output) {
        printer()->setOutputFormat(QPrinter::PdfFormat);
        printer()->setOutputFileName(*m_job.output);
    } else {
        result = exec();
        if (result != QDialog::Accepted)
            return result;
        // Let the windows under the closed dialog repaint before the print run blocks them.
        QCoreApplication::processEvents();
    }
    WaitCursor wait;
    PrintDocument();
    return result;
}

bool WUtlPrintDialog::PrintDocument()
{
    QPrinter *device = printer();
    m_pageNumber = 0;
    m_pageWidth = device->width();
    m_pageHeight = device->height();

    // The printer's current font is the application's, resolved for the printer.
    const QFont printerFont;
    const QFontMetrics metrics(printerFont, device);
    const int lineHeight = metrics.height();
    const int charWidth = metrics.averageCharWidth();
    const int left = m_job.leftMargin * charWidth;
    const int right = m_job.rightMargin * charWidth;
    const int top = m_job.topMargin * lineHeight;
    const int bottom = m_job.bottomMargin * lineHeight;
    const int headerGap = m_job.headerGap * lineHeight;
    const int footerGap = m_job.footerGap * lineHeight;
    const int textWidth = m_pageWidth - left - right;

    m_headerHeight = 0;
    if (m_job.header) {
        m_headerHeight = WrappedText(WithPageNumber(*m_job.header, 1), m_job.headerFont.value_or(printerFont),
            device, textWidth, m_job.textFormat)
                             .Height();
    }
    m_headerRect = QRect(QPoint(left, top), QPoint(m_pageWidth - right, top + m_headerHeight));
    m_footerHeight = 0;
    if (m_job.footer) {
        m_footerHeight = WrappedText(WithPageNumber(*m_job.footer, 1), m_job.footerFont.value_or(printerFont),
            device, textWidth, m_job.textFormat)
                             .Height();
    }
    m_footerRect = QRect(QPoint(left, m_pageHeight - bottom - m_footerHeight),
        QPoint(m_pageWidth - right, m_pageHeight - bottom));

    const int bodyArea
        = m_pageHeight - m_headerHeight - m_footerHeight - top - bottom - headerGap - footerGap;
    m_body = std::make_unique<WrappedText>(
        m_job.body, m_job.bodyFont.value_or(printerFont), device, textWidth, m_job.textFormat);
    const int bodyLineHeight = m_body->LineHeight();
    m_linesPerPage = bodyLineHeight > 0 && bodyArea > 0 ? bodyArea / bodyLineHeight : 0;
    m_bodyHeight = m_linesPerPage * bodyLineHeight;
    m_totalHeight = m_body->Height();
    const int bodyTop = m_headerRect.top() + m_headerHeight + headerGap;
    m_bodyRect = QRect(left, bodyTop, textWidth, m_bodyHeight);

    // Refused before the document starts, so that no empty job or file is left behind.
    if (m_linesPerPage <= 0 || textWidth <= 0) {
        ReportRefusal(QStringLiteral("This page has no room for the text: its margins, header and footer "
                                     "leave no space for a single line."));
        m_body.reset();
        return false;
    }

    device->setDocName(m_job.documentName);
    QPainter painter;
    if (!painter.begin(device)) {
        m_body.reset();
        return false;
    }
    m_painter = &painter;
    for (;;) {
        NextPage();
        PrintHeader();
        const bool more = m_job.body.isEmpty() ? PrintNoBody() : PrintBodyPage();
        PrintFooter();
        if (!more || !device->newPage())
            break;
    }
    painter.end();
    m_painter = nullptr;
    m_body.reset();
    return true;
}

bool WUtlPrintDialog::PrintNoBody() { return false; }

bool WUtlPrintDialog::PrintBodyPage()
{
    if (m_painter == nullptr || !m_body)
        return false;
    const int sliceTop = (m_pageNumber - 1) * m_bodyHeight;
    m_painter->save();
    m_painter->setClipRect(m_bodyRect);
    if (m_job.bodyFont)
        m_painter->setFont(*m_job.bodyFont);
    // The whole body's line at sliceTop lands at the top of the body rectangle.
    m_body->Draw(*m_painter, QPointF(m_bodyRect.left(), m_bodyRect.top() - sliceTop), sliceTop,
        sliceTop + m_bodyHeight);
    m_painter->restore();
    return m_pageNumber < BodyPageCount(m_totalHeight, m_bodyHeight);
}

void WUtlPrintDialog::PrintHeader()
{
    if (m_job.header)
        DrawText(WithPageNumber(*m_job.header, m_pageNumber), m_job.headerFont, m_headerRect);
}

void WUtlPrintDialog::PrintFooter()
{
    if (m_job.footer)
        DrawText(WithPageNumber(*m_job.footer, m_pageNumber), m_job.footerFont, m_footerRect);
}

void WUtlPrintDialog::NextPage() { ++m_pageNumber; }

void WUtlPrintDialog::DrawText(const QString &text, const std::optional<QFont> &font, const QRect &rect)
{
    if (m_painter == nullptr)
        return;
    const WrappedText wrapped(text, font.value_or(QFont()), printer(), rect.width(), m_job.textFormat);
    wrapped.Draw(*m_painter, rect.topLeft(), 0, wrapped.Height());
}

void WUtlPrintDialog::ReportRefusal(const QString &message)
{
    QMessageBox::warning(nullptr, windowTitle(), message);
}
