#pragma once

#include "utl/about/PrintJob.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;

// The notices dialog: a long notice (the product's copyright or licence text) in a read-only,
// scrollable text box, with a command that prints it.
class WCopyrightsDlg : public QDialog {
public:
    static constexpr int DialogId = 20515;
    static constexpr int TextBoxId = 100;
    static constexpr int PrintButtonId = 101;

    // Help requests go to `helpFile` (the program's own when empty).
    explicit WCopyrightsDlg(QWidget *parent = nullptr, const QString &helpFile = {});

    void SetText(const QString &text) { m_text = text; }
    // The caption, in place of "Copyright"; also the printout's header.
    void SetTitle(const std::optional<QString> &title) { m_title = title; }

    // Fills the dialog; DoModal runs it first.
    void OnInitDialog();
    int DoModal();

    // The job "&Print..." hands to the print dialog.
    PrintJob BuildPrintJob() const;
    void OnPrint();

    QPlainTextEdit *TextBox() const { return m_textBox; }
    QPushButton *PrintButton() const { return m_printButton; }
    const QFont &NoticeFont() const { return m_noticeFont; }

private:
    QString m_text;
    std::optional<QString> m_title;
    QFont m_noticeFont;
    QPlainTextEdit *m_textBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_printButton = nullptr;
};
