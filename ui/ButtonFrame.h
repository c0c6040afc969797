#pragma once

#include "ButtonRecord.h"

#include <QWidget>

#include <functional>
#include <span>

class PictureButtonStrip;
class QKeySequence;

// The main window's column of picture buttons: a plain child window that fixes the column's
// place and size, holding the PictureButtonStrip that draws the buttons and tracks the mouse.
// A clicked button's command goes synchronously to the command handler (the main window).
class ButtonFrame : public QWidget {
public:
    using CommandHandler = std::function<void(int commandId)>;

    explicit ButtonFrame(QWidget *parent = nullptr);

    // Places the frame at (x, y) of its parent, button width + 6 wide and count × (button
    // height + 6) high, with the strip filling it. The strip reads `table` (copied) for its
    // whole life. False when the arguments cannot make a column.
    bool Create(int x, int y, int pictureNumber, int buttonWidth, int buttonHeight,
        std::span<const ButtonRecord> table, int controlId);

    void SetBackColor(int red, int green, int blue);
    void SetCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }
    // A key that clicks the button of `commandId` anywhere in the frame's window.
    void AddShortcut(const QKeySequence &key, int commandId);
    // What the button of `commandId` says, for its tool tip and for screen readers (the label
    // itself is part of the picture).
    void SetButtonLabel(int commandId, const QString &label);

    int ControlId() const noexcept { return m_controlId; }
    PictureButtonStrip *Strip() const noexcept { return m_strip; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    PictureButtonStrip *m_strip = nullptr;
    CommandHandler m_handler;
    int m_controlId = 0;
};
