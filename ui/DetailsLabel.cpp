/*
 * Shows a reminder's text and picture inside a label that starts out with plain text of its own.
 * The first SetDetails builds a text box and a picture label as children, and later calls only
 * refill them, so a null m_textBox means that no details have been shown yet. resizeEvent keeps
 * the text box filling the space to the right of the picture.
 */
#include "DetailsLabel.h"

#include "KeyColourDrawing.h"
#include "ui/ReminderDialogTemplate.h"

#include <QPixmap>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QString>
#include <QTextOption>

DetailsLabel::DetailsLabel(const QString &text, QWidget *parent, const QFont &font)
    : QLabel(text, parent)
    , m_font(font)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // The label is white: it is the frame of the white text box.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
}

void DetailsLabel::CreateChildren()
{
    m_textBox = new QPlainTextEdit(this);
    m_textBox->setObjectName(QString::number(ReminderDialogTemplate::DetailsTextBox));
    m_textBox->setAccessibleName(QStringLiteral("Details"));
    m_textBox->setFont(m_font);
    m_textBox->setReadOnly(true);
    // Read-only, but a keyboard user can still move through the text and select it.
    m_textBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textBox->setFrameShape(QFrame::NoFrame);
    m_textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textBox->setFocusPolicy(Qt::StrongFocus);
    m_textBox->document()->setDocumentMargin(0);
    // A label narrower than 18 pixels gives a width of 0 instead of a negative one; a label 200
    // wide gives 182.
    m_textBox->setGeometry(TextBoxLeft, 0, std::max(0, width() - TextBoxLeft), height());
    m_textBox->show();

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("65535"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setGeometry(2, 2, 12, 12);
    m_picture->show();
}

void DetailsLabel::SetDetails(const std::string &text, int picture)
{
    if (m_textBox == nullptr)
        CreateChildren();
    // The label's own text would still be painted in the strip that the text box leaves free.
    setText(QString());

    QString details = QString::fromStdString(text);
    details.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_textBox->setPlainText(details);

    // Picture 0 and a number without a picture both give a null image, which clears what the
    // previous reminder left.
    m_bitmap = picture != 0 ? LoadPicture(picture, devicePixelRatioF()) : QImage();
    if (m_bitmap.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(m_bitmap));
    update();
}

void DetailsLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The label can be resized before the first SetDetails; CreateChildren then starts from the
    // size it finds.
    if (m_textBox != nullptr)
        m_textBox->resize(std::max(0, event->size().width() - TextBoxLeft), event->size().height());
}
