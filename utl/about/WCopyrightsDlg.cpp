/*
 * Shows a long notice in a read-only text box and can print the same text. SetText and SetTitle
 * only store their values; OnInitDialog, which DoModal runs first, copies them into the controls.
 * Printing starts from the stored text and title again, not from the controls, and hands them as a
 * PrintJob to an entry of the print module.
 */
#include "utl/about/WCopyrightsDlg.h"

#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "utl/PrintModule.h"
#include "utl/ProgramHelpFile.h"
#include "utl/about/DialogItem.h"
#include "utl/about/PrintRun.h"
#include "utl/dialog/ContextHelp.h"
#include "utl/dialog/DialogUnits.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString Text(int id) { return QString::fromStdString(LoadString(id)); }

// The notices come as Windows text; the text box wants plain line feeds.
QString WithLineFeeds(QString text)
{
    // The pairs have to go first: otherwise each "\r\n" would turn into two line feeds and show as
    // an extra blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

WCopyrightsDlg::WCopyrightsDlg(QWidget *parent, const QString &helpFile)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Copyright"));
    setSizeGripEnabled(false);

    const DialogUnits units(font());
    setFixedSize(units.XToPixels(216), units.YToPixels(219));

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setGeometry(units.ToPixels({ 164, 203, 50, 14 }));
    m_okButton->setDefault(true);
    UtlSetControlId(m_okButton, 1);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_printButton = new QPushButton(QStringLiteral("&Print..."), this);
    m_printButton->setGeometry(units.ToPixels({ 110, 203, 50, 14 }));
    UtlSetControlId(m_printButton, PrintButtonId);
    connect(m_printButton, &QPushButton::clicked, this, &WCopyrightsDlg::OnPrint);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setGeometry(units.ToPixels({ 3, 3, 210, 197 }));
    m_textBox->setReadOnly(true);
    m_textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UtlSetControlId(m_textBox, TextBoxId);

    // The buttons come after the text in the tab order, as in the dialog's template.
    setTabOrder(m_textBox, m_printButton);
    setTabOrder(m_printButton, m_okButton);
    m_okButton->setFocus();

    // F1, the caption's "?" and right clicks ask the help file about the controls.
    UtlInstallContextHelp(
        this, DialogId, helpFile.isEmpty() ? QString::fromStdString(ProgramHelpFile()) : helpFile);
}

void WCopyrightsDlg::OnInitDialog()
{
    m_textBox->setPlainText(WithLineFeeds(m_text));

    // The dialog's own font in the notice face.
    m_noticeFont = font();
    m_noticeFont.setFamily(Text(sid::NoticeFontFace).left(31));
    m_textBox->setFont(m_noticeFont);

    // Without a title the caption set in the constructor stays.
    if (m_title)
        setWindowTitle(*m_title);
}

int WCopyrightsDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// The fonts and the output file stay unset, so the job uses the printer's current font and goes
// through the print dialog.
PrintJob WCopyrightsDlg::BuildPrintJob() const
{
    PrintJob job;
    job.body = WithLineFeeds(m_text);
    job.header = m_title ? *m_title : Text(sid::CopyrightHeader);
    job.footer = Text(sid::PrintFooter);
    // Needs the header set above, since it is dereferenced here as part of the document name.
    job.documentName = QString::fromStdString(FormatText(LoadString(sid::PrintDocumentName),
        { QCoreApplication::applicationName().toStdString(), job.header->toStdString() }));
    return job;
}

void WCopyrightsDlg::OnPrint()
{
    std::string why;
    const auto print = PrintModuleEntry<PrintJobEntry>(kPrintJobEntryName, why);
    // Without the entry nothing can be printed; the user is told why and the notice stays open.
    if (print == nullptr) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(why));
        return;
    }
    const PrintJob job = BuildPrintJob();
    // The entry copies the job and returns after its modal run, so a local job is enough. Its
    // result is not used: the notice stays open whether the printing was accepted or cancelled.
    print(&job);
}
