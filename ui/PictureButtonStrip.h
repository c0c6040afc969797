#pragma once

#include "ButtonRecord.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <span>
#include <vector>

class QPalette;

// Where one record of a button table lies in the strip, from the top down: a separator takes
// 4 pixels, a button its picture height + 6 over the full width, its picture 3 pixels inside.
struct StripItem {
    QRect rect;
    bool separator = false;
    int picture = -1; //!< the button's slice of the wide picture (its order among the buttons)
    int commandId = 0;
};
std::vector<StripItem> StripLayout(std::span<const ButtonRecord> table, int width, int buttonHeight);

// The drawn strip as the off-screen image holds it: the background, each separator's etched
// line and each button's picture slice, drawn with silver as the key colour when `transparent`.
// `picture` may be a high-density version (its device pixel ratio says so).
QImage RenderStrip(const std::vector<StripItem> &items, QSize size, QSize buttonSize, const QImage &picture,
    const QColor &background, bool transparent, const QPalette &palette, qreal devicePixelRatio = 1.0);

// A raised frame (left and top in the 3D highlight colour, right and bottom in the 3D shadow
// colour) or a sunken one (the two swapped), on the edge pixels of `rect`.
void DrawButtonFrame(QPainter &painter, const QRect &rect, bool sunken, const QPalette &palette);

// The column of picture buttons inside a ButtonFrame. The button under the mouse has a raised
// frame, a pressed button a sunken one; a button's command goes to the command sender
// (synchronously) only when the mouse went down and came up over that button without leaving it
// in between. Keyboard: the strip takes Tab focus (Tab starts at the first button, Shift+Tab at
// the last); Up and Down choose a button, Space or Enter clicks it.
class PictureButtonStrip : public QWidget {
public:
    using CommandSender = std::function<void(int commandId)>;

    PictureButtonStrip(
        int pictureNumber, QSize buttonSize, std::span<const ButtonRecord> table, QWidget *parent);

    // Where a clicked button's command goes (the frame forwards it to the main window).
    void SetCommandSender(CommandSender sender) { m_sendCommand = std::move(sender); }
    // Clears the strip in this colour and draws the pictures' silver pixels as transparent.
    void SetBackColor(int red, int green, int blue);
    // Forgets the hot button (the frame is being hidden).
    void ClearHot();
    // The text of the buttons with that command: their tool tip, and the strip's accessible name
    // while such a button is the current one.
    void SetLabel(int commandId, const QString &label);
    QString Label(int index) const;

    // Clicks the button of `commandId` from elsewhere (a shortcut key): its command runs as a
    // click's does, and the button the mouse or the keyboard had chosen stays the current one.
    // False when no button has that command.
    bool ClickCommand(int commandId);

    int HotButton() const noexcept { return m_hot; }
    int PressedButton() const noexcept { return m_pressed; }
    const std::vector<StripItem> &Items() const noexcept { return m_items; }
    // The button whose rectangle holds `point` (separators never match); -1 for none.
    int HitTest(const QPoint &point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect ButtonRect(int index) const;
    void RepaintAround(const QRect &rect);
    void SetHot(int index);
    void OverNoButton();
    int NextButton(int from, int step) const;
    void SendCommandOf(int index);

    CommandSender m_sendCommand;
    int m_pictureNumber;
    QSize m_buttonSize;
    std::vector<ButtonRecord> m_table;
    std::vector<StripItem> m_items;
    std::vector<int> m_buttons; // item index of each button, in order
    int m_hot = -1;
    int m_pressed = -1;
    QRect m_hotRect;
    QRect m_pressedRect;
    QColor m_background;
    bool m_transparent = false;
    QPixmap m_image; // built at the first paint (again only for another pixel density)
    std::map<int, QString> m_labels; // by command id
};
