/*
 * Sizes and holds the button strip and links it to the command handler. Shortcuts go through the
 * strip as well, not straight to the handler. Colours and labels set before a successful Create
 * are dropped.
 */
#include "ButtonFrame.h"

#include "PictureButtonStrip.h"

#include <QKeySequence>
#include <QShortcut>

ButtonFrame::ButtonFrame(QWidget *parent)
    : QWidget(parent)
{
}

bool ButtonFrame::Create(int x, int y, int pictureNumber, int buttonWidth, int buttonHeight,
    std::span<const ButtonRecord> table, int controlId)
{
    // A second call fails and leaves the existing strip as it is.
    if (m_strip != nullptr || buttonWidth <= 0 || buttonHeight <= 0 || table.empty())
        return false;
    m_controlId = controlId;
    setWindowTitle(QString());
    // Separators count as full rows; four 160 by 22 records give 166 by 112.
    const QSize size(buttonWidth + 6, static_cast<int>(table.size()) * (buttonHeight + 6));
    setGeometry(QRect(QPoint(x, y), size));
    m_strip = new PictureButtonStrip(pictureNumber, QSize(buttonWidth, buttonHeight), table, this);
    // The handler is looked up at each click, so it may be set after Create.
    m_strip->SetCommandSender([this](int commandId) {
        if (m_handler)
            m_handler(commandId);
    });
    m_strip->setGeometry(QRect(QPoint(0, 0), size));
    m_strip->setAccessibleName(tr("Buttons"));
    m_strip->show();
    show();
    return true;
}

void ButtonFrame::SetBackColor(int red, int green, int blue)
{
    if (m_strip != nullptr)
        m_strip->SetBackColor(red, green, blue);
}

void ButtonFrame::AddShortcut(const QKeySequence &key, int commandId)
{
    // Owned by the top-level window at the time of this call, so the frame must already be in its
    // window.
    auto *shortcut = new QShortcut(key, window());
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, commandId] {
        // While the frame is hidden the key does nothing.
        if (m_strip != nullptr && isVisible())
            m_strip->ClickCommand(commandId);
    });
}

void ButtonFrame::SetButtonLabel(int commandId, const QString &label)
{
    if (m_strip != nullptr)
        m_strip->SetLabel(commandId, label);
}

void ButtonFrame::hideEvent(QHideEvent *event)
{
    if (m_strip != nullptr)
        m_strip->ClearHot();
    QWidget::hideEvent(event);
}
