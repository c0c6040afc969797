#include "utl/about/WTextScrollCtrl.h"

#include "utl/about/BitmapResource.h"
#include "utl/about/DialogItem.h"
#include "utl/about/WrappedText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

WTextScrollCtrl::WTextScrollCtrl(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel of the client area comes from the image
}

WTextScrollCtrl::~WTextScrollCtrl() { Release(); }

void WTextScrollCtrl::TakeOverDialogItem(QWidget *parent, int controlId)
{
    QWidget *item = DialogItem(parent, controlId);
    setParent(parent);
    UtlSetControlId(this, controlId);
    if (item == nullptr || item == this)
        return;
    // The item's place, frame and stacking become this control's; the item itself goes.
    setGeometry(item->geometry());
    if (auto *frame = qobject_cast<QFrame *>(item)) {
        setFrameStyle(frame->frameStyle());
        setLineWidth(frame->lineWidth());
        setMidLineWidth(frame->midLineWidth());
    }
    stackUnder(item);
    delete item;
    show();
}

SizeChange WTextScrollCtrl::Setup(QWidget *parent, int controlId, const std::optional<QString> &text,
    int periodMs, const QColor &textColour, const QFont *font, bool resizeToPicture, int pictureId, int speed,
    bool up)
{
    if (m_isSetUp)
        Release();
    m_isSetUp = true;
    if (parentWidget() == nullptr && parent != nullptr)
        TakeOverDialogItem(parent, controlId);

    SizeChange change;
    if (pictureId != m_pictureId) {
        m_pictureId = pictureId;
        m_picture = LoadBitmapResource(pictureId);
        const QSize pictureSize = m_picture.isNull() ? QSize() : m_picture.deviceIndependentSize().toSize();
        const QSize client = contentsRect().size();
        change = { pictureSize.width() - client.width(), pictureSize.height() - client.height() };
        if (resizeToPicture) {
            const int border = contentsRect().left();
            resize(pictureSize.width() + 2 * border, pictureSize.height() + 2 * border);
        }
    } else if (m_picture.isNull()) {
        // Set up again after a release: the same picture, loaded again, at the size it has.
        m_picture = LoadBitmapResource(pictureId);
    }

    m_scroll.SetSpeed(speed);
    m_scroll.SetUp(up);
    m_periodMs = periodMs;
    m_textColour = textColour;
    m_clientWidth = contentsRect().width();
    m_clientHeight = contentsRect().height();
    m_font = font ? *font : (parentWidget() ? parentWidget()->font() : this->font());

    const qreal ratio = devicePixelRatioF();
    m_offscreen = QImage(QSize(m_clientWidth, m_clientHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    m_offscreen.setDevicePixelRatio(ratio);

    SetText(text);
    StartScrolling();
    return change;
}

void WTextScrollCtrl::SetText(const std::optional<QString> &text)
{
    StopScrolling();
    if (text)
        m_text = *text;
    // Word-wrapped and centred at the client width, laid out once: a long text (credits of
    // megabytes) costs its layout here, and each frame then draws only the lines in view.
    m_wrapped.reset();
    if (!m_text.isEmpty())
        m_wrapped = std::make_unique<WrappedText>(
            m_text, m_font, m_offscreen.isNull() ? nullptr : &m_offscreen, m_clientWidth, Qt::AlignHCenter);
    m_scroll.Measure(m_wrapped ? m_wrapped->Height() : 0, m_clientHeight);
    UpdateCursor();
    update();
    StartScrolling();
}

void WTextScrollCtrl::StopScrolling() { m_timer.stop(); }

void WTextScrollCtrl::StartScrolling()
{
    if (m_scroll.Scrollable() && m_periodMs > 0)
        m_timer.start(m_periodMs, this);
}

void WTextScrollCtrl::Release()
{
    StopScrolling();
    m_dragging = false;
    m_offscreen = QImage();
    m_wrapped.reset();
    m_picture = QPixmap();
    m_isSetUp = false;
}

void WTextScrollCtrl::UpdateCursor()
{
    if (m_scroll.Scrollable())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

QImage WTextScrollCtrl::ComposeFrame()
{
    if (m_offscreen.isNull())
        return {};
    QPainter painter(&m_offscreen);
    DrawFrame(painter);
    return m_offscreen;
}

void WTextScrollCtrl::DrawFrame(QPainter &painter) const
{
    painter.fillRect(QRect(0, 0, m_clientWidth, m_clientHeight), palette().color(QPalette::Button));
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
    if (m_wrapped) {
        painter.setFont(m_font);
        painter.setPen(m_textColour);
        // The text's top stands at y: the client area shows its band from -y to -y + height.
        const int y = m_scroll.Y();
        m_wrapped->Draw(painter, QPointF(0, y), -y, -y + m_clientHeight);
    }
}

void WTextScrollCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QImage frame = ComposeFrame();
    if (frame.isNull()) {
        painter.fillRect(contentsRect(), palette().color(QPalette::Button));
        return;
    }
    // The whole client area in one block: the image holds the background wherever the picture
    // does not reach, so nothing under it is left unpainted.
    painter.drawImage(contentsRect().topLeft(), frame);
}

void WTextScrollCtrl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QFrame::timerEvent(event);
        return;
    }
    Tick();
}

void WTextScrollCtrl::Tick()
{
    m_scroll.Tick();
    update();
}

void WTextScrollCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_scroll.Scrollable() || QWidget::mouseGrabber() != nullptr) {
        QFrame::mousePressEvent(event);
        return;
    }
    // While the button is down every mouse movement comes to this control (the implicit grab).
    m_dragging = true;
    StopScrolling();
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    m_dragX = at.x();
    m_dragY = at.y();
}

void WTextScrollCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    if (!m_dragging || !QRect(0, 0, m_clientWidth, m_clientHeight).contains(at)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    m_scroll.Drag(at.y() - m_dragY);
    update();
    m_dragX = at.x();
    m_dragY = at.y();
}

void WTextScrollCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    StartScrolling();
}
