#pragma once

#include <QFont>
#include <QString>

#include <optional>

// What WUtlPrintDialog prints: a body text on as many pages as it needs, a header and a footer
// on every page ("#p" in them, the first one only, becomes the page number), and margins.
struct PrintJob {
    QString body;
    std::optional<QString> header;
    std::optional<QString> footer;
    // Absent: the printer's current font.
    std::optional<QFont> bodyFont;
    std::optional<QFont> headerFont;
    std::optional<QFont> footerFont;
    // Qt::Alignment flags for every text; 0 is left-aligned from the top.
    int textFormat = 0;
    // In average character widths of the printer's font.
    int leftMargin = 5;
    int rightMargin = 5;
    // In line heights of the printer's font.
    int topMargin = 5;
    int bottomMargin = 5;
    int headerGap = 5; // between the header and the body
    int footerGap = 5; // between the body and the footer
    // The name the print system shows for the job.
    QString documentName;
    // A file to write (PDF) instead of printing; no print dialog is shown for it.
    std::optional<QString> output;
};
