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
    if (m_strip != nullptr || buttonWidth <= 0 || buttonHeight <= 0 || table.empty())
        return false;
    m_controlId = controlId;
    setWindowTitle(QString());
    const QSize size(buttonWidth + 6, static_cast<int>(table.size()) * (buttonHeight + 6));
    setGeometry(QRect(QPoint(x, y), size));
    m_strip = new PictureButtonStrip(this, pictureNumber, QSize(buttonWidth, buttonHeight), table, this);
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
    auto *shortcut = new QShortcut(key, window());
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, commandId] {
        if (m_strip == nullptr || !isVisible())
            return;
        for (std::size_t i = 0, k = 0; i < m_strip->Items().size(); ++i) {
            const StripItem &item = m_strip->Items()[i];
            if (item.separator)
                continue;
            if (item.commandId == commandId) {
                m_strip->Click(static_cast<int>(k));
                return;
            }
            ++k;
        }
    });
}

void ButtonFrame::SetButtonLabel(int commandId, const QString &label)
{
    if (m_strip != nullptr)
        m_strip->SetLabel(commandId, label);
}

void ButtonFrame::SendCommand(int commandId)
{
    if (m_handler)
        m_handler(commandId);
}

void ButtonFrame::hideEvent(QHideEvent *event)
{
    if (m_strip != nullptr)
        m_strip->ClearHot();
    QWidget::hideEvent(event);
}
