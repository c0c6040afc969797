#pragma once

#include "ReminderRowPainter.h"

#include <QFont>
#include <QImage>
#include <QLabel>

#include <string>

class QPlainTextEdit;

// The details of the selected reminder: until the first SetDetails it shows only the text the
// dialog gave it; from then on the reminder's picture at (2, 2)-(14, 14) and, 18 pixels in,
// a white, read-only text box (id 5012) that wraps words and scrolls vertically. The two
// children are created once, on the first SetDetails, and follow the label's size.
class DetailsLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int TextBoxLeft = 18;

    // `font` is the text box's, ReminderRowFont() unless the window has it measured already.
    explicit DetailsLabel(
        const QString &text = {}, QWidget *parent = nullptr, const QFont &font = ReminderRowFont());

    // Shows `text` (UTF-8; line breaks "\r\n" or "\n") and the picture numbered `picture`
    // (none for a number without one).
    void SetDetails(const std::string &text, int picture);

    // Null until the first SetDetails.
    QPlainTextEdit *TextBox() const noexcept { return m_textBox; }
    QLabel *Picture() const noexcept { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateChildren();

    QLabel *m_picture = nullptr;
    QPlainTextEdit *m_textBox = nullptr;
    QImage m_bitmap;
    QFont m_font;
};
