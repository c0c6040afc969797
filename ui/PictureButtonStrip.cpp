/*
 * Draws a column of picture buttons as one widget and turns mouse, keyboard and shortcut input
 * into command numbers. StripLayout places the table's records, RenderStrip paints them into an
 * image that is kept, and paintEvent copies that image and frames the one hot button. Mouse and
 * keys share this choice in m_hot, which SetHot changes and repaints, while m_pressed marks a
 * press in progress and makes the frame sunken. Clicks, keys and ClickCommand all end in
 * SendCommandOf, which disables the strip while the command runs, so its callers settle the frame
 * again afterwards.
 */
#include "PictureButtonStrip.h"

#include "KeyColourDrawing.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int SeparatorHeight = 4;
constexpr int ButtonMargin = 3; // between a button's rectangle and its picture, on every side
constexpr QRgb PictureKeyColour = qRgb(192, 192, 192); // the pictures' silver background

} // namespace

// Stacks the records from the top down. With buttons 32 high, the records button, separator,
// button get tops 0, 38 and 42 and end at 80.
std::vector<StripItem> StripLayout(std::span<const ButtonRecord> table, int width, int buttonHeight)
{
    std::vector<StripItem> items;
    items.reserve(table.size());
    int top = 0;
    int buttons = 0;
    for (const ButtonRecord &record : table) {
        StripItem item;
        item.commandId = record.idCommand;
        if (record.fsStyle == ButtonStyleSeparator) {
            item.separator = true;
            item.rect = QRect(0, top, width, SeparatorHeight);
        } else {
            // Only buttons are counted, so a separator uses up no picture: the button after it
            // takes the next one in the row.
            item.picture = buttons++;
            item.rect = QRect(0, top, width, buttonHeight + 2 * ButtonMargin);
        }
        top += item.rect.height();
        items.push_back(item);
    }
    return items;
}

QImage RenderStrip(const std::vector<StripItem> &items, QSize size, QSize buttonSize, const QImage &picture,
    const QColor &background, bool transparent, const QPalette &palette, qreal devicePixelRatio)
{
    // The image holds device pixels, but its ratio lets all the painting below use the layout's
    // logical coordinates.
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    QPainter painter(&image);
    const qreal scale = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    for (const StripItem &item : items) {
        if (item.separator) {
            // An etched line: shadow over highlight, 2 pixels below the separator's top.
            const int y = item.rect.top() + 2;
            painter.fillRect(QRect(item.rect.left(), y, item.rect.width(), 1), palette.color(QPalette::Dark));
            painter.fillRect(
                QRect(item.rect.left(), y + 1, item.rect.width(), 1), palette.color(QPalette::Light));
            continue;
        }
        const QRectF target(item.rect.left() + ButtonMargin, item.rect.top() + ButtonMargin,
            buttonSize.width(), buttonSize.height());
        // The source is measured in the picture's own pixels. For buttons 32 wide, picture 2
        // starts at 64 in a normal picture and at 128 in one of double density.
        const QRect source(qRound(item.picture * buttonSize.width() * scale), 0,
            qRound(buttonSize.width() * scale), qRound(buttonSize.height() * scale));
        if (transparent)
            DrawWithKeyColour(painter, target, picture, source, PictureKeyColour);
        else
            painter.drawImage(target, picture, source);
    }
    return image;
}

void DrawButtonFrame(QPainter &painter, const QRect &rect, bool sunken, const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor &topLeft = sunken ? shadow : highlight;
    const QColor &bottomRight = sunken ? highlight : shadow;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom(); // inclusive edges
    // The strips settle who owns the corners: in a 10 by 10 rectangle at the origin, pixel (9, 0)
    // takes the bottom-right colour and (0, 9) the top-left one.
    painter.fillRect(QRect(l, t, 1, b - t + 1), topLeft); // left, up to the top
    painter.fillRect(QRect(l, t, r - l, 1), topLeft); // top, short of the right edge
    painter.fillRect(QRect(r, t, 1, b - t), bottomRight); // right, short of the bottom row
    painter.fillRect(QRect(l + 1, b, r - l, 1), bottomRight); // bottom, from the right back
}

PictureButtonStrip::PictureButtonStrip(
    int pictureNumber, QSize buttonSize, std::span<const ButtonRecord> table, QWidget *parent)
    : QWidget(parent)
    , m_pictureNumber(pictureNumber)
    , m_buttonSize(buttonSize)
    , m_table(table.begin(), table.end())
{
    m_items = StripLayout(m_table, buttonSize.width() + 2 * ButtonMargin, buttonSize.height());
    // m_buttons maps a button's index to its place in m_items: for button, separator, button it
    // holds 0 and 2. m_hot, m_pressed and the index parameters count buttons, not items.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].separator)
            m_buttons.push_back(static_cast<int>(i));
    }
    // Without tracking, moves would arrive only while a mouse button is held, and the frame could
    // not follow the pointer.
    setMouseTracking(true);
    // The strip takes the focus by Tab but not by a click, so using the mouse leaves the keyboard
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PictureButtonStrip::sizeHint() const
{
    return { m_buttonSize.width() + 2 * ButtonMargin,
        static_cast<int>(m_table.size()) * (m_buttonSize.height() + 2 * ButtonMargin) };
}

void PictureButtonStrip::SetBackColor(int red, int green, int blue)
{
    m_background = QColor(red, green, blue);
    m_transparent = true;
    // An empty image makes the next paintEvent render the strip again with the new colour.
    m_image = QPixmap();
    update();
}

QRect PictureButtonStrip::ButtonRect(int index) const
{
    // Index -1 gives an empty rectangle, which SetHot relies on when no button is to be hot.
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return {};
    return m_items[static_cast<std::size_t>(m_buttons[static_cast<std::size_t>(index)])].rect;
}

int PictureButtonStrip::HitTest(const QPoint &point) const
{
    for (std::size_t k = 0; k < m_buttons.size(); ++k) {
        if (m_items[static_cast<std::size_t>(m_buttons[k])].rect.contains(point))
            return static_cast<int>(k);
    }
    return -1;
}

void PictureButtonStrip::RepaintAround(const QRect &rect)
{
    // repaint draws at once and does not wait for the event loop, so m_hot and m_pressed must
    // already hold their new values when this is called.
    if (!rect.isEmpty())
        repaint(rect.adjusted(-1, -1, 1, 1));
}

void PictureButtonStrip::SetHot(int index)
{
    if (index == m_hot)
        return;
    // The state changes before either rectangle is painted: painting the old one while it is
    // still hot would draw its frame again and leave it on the screen.
    const QRect old = m_hotRect;
    m_hot = index;
    m_hotRect = ButtonRect(index);
    RepaintAround(old);
    RepaintAround(m_hotRect);
    // A screen reader names the button the keyboard has chosen.
    if (hasFocus() && index >= 0 && !Label(index).isEmpty()) {
        setAccessibleName(Label(index));
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void PictureButtonStrip::ClearHot() { SetHot(-1); }

void PictureButtonStrip::SetLabel(int commandId, const QString &label) { m_labels[commandId] = label; }

QString PictureButtonStrip::Label(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return {};
    const auto found = m_labels.find(
        m_items[static_cast<std::size_t>(m_buttons[static_cast<std::size_t>(index)])].commandId);
    return found == m_labels.end() ? QString() : found->second;
}

bool PictureButtonStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int over = HitTest(help->pos());
        const QString label = Label(over);
        if (label.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), label, this, ButtonRect(over));
        return true;
    }
    return QWidget::event(event);
}

void PictureButtonStrip::OverNoButton() { SetHot(-1); }

void PictureButtonStrip::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The strip is rendered again only if no image is kept or the screen's density has changed.
    // The frame is drawn over the copy, so moving it never needs a new rendering.
    if (m_image.isNull() || !qFuzzyCompare(m_image.devicePixelRatio(), ratio)) {
        const QColor background = m_background.isValid() ? m_background : palette().color(QPalette::Button);
        m_image = QPixmap::fromImage(RenderStrip(m_items, size(), m_buttonSize,
            LoadPicture(m_pictureNumber, ratio), background, m_transparent, palette(), ratio));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_image);
    if (m_hot >= 0)
        DrawButtonFrame(painter, ButtonRect(m_hot), m_hot == m_pressed, palette());
}

void PictureButtonStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int over = HitTest(event->position().toPoint());
    if (over < 0) {
        OverNoButton();
        return;
    }
    if (m_pressed >= 0) {
        // Leaving the pressed button takes its frame away; coming back restores it sunken.
        if (over == m_pressed)
            SetHot(m_pressed);
        else
            SetHot(-1);
        return;
    }
    SetHot(over);
}

void PictureButtonStrip::leaveEvent(QEvent *)
{
    // During a press the strip goes on receiving mouse moves, and mouseMoveEvent takes the frame
    // away by itself.
    if (m_pressed < 0)
        OverNoButton();
}

void PictureButtonStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int over = HitTest(event->position().toPoint());
    if (over < 0)
        return;
    m_pressed = over;
    m_pressedRect = ButtonRect(over);
    SetHot(over);
    // SetHot paints nothing if the button was hot already, as it normally is under the pointer, so
    // the sunken frame needs a repaint of its own.
    RepaintAround(m_pressedRect);
}

void PictureButtonStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press ends before the command is sent, so the frame is raised again while the command
    // runs. After the second press of a double click this is -1, which matches no button.
    const int wasPressed = m_pressed;
    m_pressed = -1;
    m_pressedRect = QRect();
    RepaintAround(m_hotRect);
    const int over = HitTest(event->position().toPoint());
    if (over < 0)
        return;
    // Pressing button 1 and releasing over button 2 sends nothing; button 2 merely becomes hot.
    if (over == wasPressed && over == m_hot)
        SendCommandOf(over);
    // The command may have hidden the strip, and a hidden strip keeps no hot button.
    SetHot(isVisible() ? over : -1);
    update();
}

// The second press of a double click is not a click: a double click sends one command.
void PictureButtonStrip::mouseDoubleClickEvent(QMouseEvent *) { }

void PictureButtonStrip::hideEvent(QHideEvent *) { ClearHot(); }

void PictureButtonStrip::SendCommandOf(int index)
{
    // The strip is disabled while a command runs, so a shortcut that arrives during that command
    // sends nothing.
    if (index < 0 || index >= static_cast<int>(m_buttons.size()) || !isEnabled())
        return;
    // Whatever the command does has run before the strip takes the mouse again. Disabling takes
    // the keyboard focus away; a strip that had it gets it back.
    const int commandId
        = m_items[static_cast<std::size_t>(m_buttons[static_cast<std::size_t>(index)])].commandId;
    const bool hadFocus = hasFocus();
    setEnabled(false);
    if (m_sendCommand)
        m_sendCommand(commandId);
    setEnabled(true);
    // With no hot button left, focusInEvent picks the first one here; the caller then sets its own
    // choice.
    if (hadFocus && isVisible())
        setFocus(Qt::OtherFocusReason);
}

// Returns whether a button carries the command, not whether it was sent: a disabled strip sends
// nothing and the result is still true.
bool PictureButtonStrip::ClickCommand(int commandId)
{
    const auto button = std::find_if(m_buttons.begin(), m_buttons.end(),
        [&](int item) { return m_items[static_cast<std::size_t>(item)].commandId == commandId; });
    if (button == m_buttons.end())
        return false;
    // A shortcut is not the mouse or the strip's own keys: it leaves their choice alone, so the
    // frame stays where the user last saw it (or nowhere) rather than on the shortcut's button.
    const int current = m_hot;
    SendCommandOf(static_cast<int>(button - m_buttons.begin()));
    SetHot(isVisible() && (hasFocus() || underMouse()) ? current : -1);
    update();
    return true;
}

// Moves round in a ring: with 5 buttons, up from 0 gives 4 and down from 4 gives 0. A negative
// start means no button, so a forward step gives the first and a backward step the last; Home and
// End use this.
int PictureButtonStrip::NextButton(int from, int step) const
{
    const int count = static_cast<int>(m_buttons.size());
    if (count == 0)
        return -1;
    if (from < 0)
        return step > 0 ? 0 : count - 1;
    return (from + step + count) % count;
}

void PictureButtonStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        SetHot(NextButton(m_hot, -1));
        break;
    case Qt::Key_Down:
        SetHot(NextButton(m_hot, 1));
        break;
    case Qt::Key_Home:
        SetHot(NextButton(-1, 1));
        break;
    case Qt::Key_End:
        SetHot(NextButton(-1, -1));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_hot >= 0) {
            // Disabling the strip takes its focus, and focusOutEvent then clears m_hot, so the
            // index is kept to put the frame back on the same button.
            const int clicked = m_hot;
            SendCommandOf(clicked);
            SetHot(isVisible() ? clicked : -1);
            update();
        }
        break;
    default:
        // Other keys go on to the parent, so a dialog still gets its Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    // Space and Enter are accepted even when no button is hot, so Enter does not go on to press a
    // dialog's default button.
    event->accept();
}

void PictureButtonStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab comes in at the first button and Shift+Tab at the last, wherever the mouse left the
    // frame; focus given back (after a command, a window switch) keeps the current button.
    if (event->reason() == Qt::TabFocusReason)
        SetHot(NextButton(-1, 1));
    else if (event->reason() == Qt::BacktabFocusReason)
        SetHot(NextButton(-1, -1));
    else if (m_hot < 0)
        SetHot(NextButton(-1, 1));
}

void PictureButtonStrip::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A press in progress keeps its frame: the release sends the command only if the pressed
    // button is still hot, so clearing it here would lose the click.
    if (m_pressed < 0)
        ClearHot();
}
