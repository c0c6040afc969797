#pragma once

#include "utl/about/TextScroll.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>

class WrappedText;

// How much a control's client area had to grow to fit its picture (negative: it shrank).
struct SizeChange {
    int dx = 0;
    int dy = 0;
    friend bool operator==(const SizeChange &, const SizeChange &) = default;
};

// A picture with word-wrapped, centred text drawn over it. Text taller than the control rolls
// slowly upwards and wraps around, like closing credits; the user can grab it with the mouse and
// drag it up or down, and it goes on rolling in the direction of the last drag. The control takes
// the place of a dialog's static frame and can resize itself to its picture.
//
// Every frame is composed in one off-screen image and copied to the screen in one block, so the
// picture and the moving text never flicker.
class WTextScrollCtrl : public QFrame {
public:
    // The scrolling timer's number among the control's timers.
    static constexpr int ScrollTimerId = 10;

    explicit WTextScrollCtrl(QWidget *parent = nullptr);
    ~WTextScrollCtrl() override;

    // Prepares the control: takes over `parent`'s item `controlId` when the control is not in a
    // dialog yet, loads picture `pictureId` (resizing the control to it when asked), and starts
    // rolling `text` (absent: none) every `periodMs`. Without a font the parent's font is used.
    // Returns picture size - client size before any resizing; (0, 0) when the picture is the
    // one the control already shows.
    SizeChange Setup(QWidget *parent, int controlId, const std::optional<QString> &text, int periodMs,
        const QColor &textColour, const QFont *font, bool resizeToPicture, int pictureId, int speed, bool up);

    // Replaces the text (absent: keeps the current one) and restarts it from the top.
    void SetText(const std::optional<QString> &text);
    void StopScrolling();
    // One tick of the scrolling timer: the text moves by the speed and the control repaints.
    void Tick();
    // Starts the timer, but only when the text is taller than the control.
    void StartScrolling();
    // Stops the timer and lets go of the off-screen image and the picture.
    void Release();

    // The owner may change speed and direction at any time; they apply from the next tick.
    int Speed() const { return m_scroll.Speed(); }
    void SetSpeed(int speed) { m_scroll.SetSpeed(speed); }
    bool Up() const { return m_scroll.Up(); }
    void SetUp(bool up) { m_scroll.SetUp(up); }

    const TextScroll &Scroll() const { return m_scroll; }
    const QString &Text() const { return m_text; }
    bool IsScrolling() const { return m_timer.isActive(); }
    bool IsSetUp() const { return m_isSetUp; }
    bool IsDragging() const { return m_dragging; }
    int PictureId() const { return m_pictureId; }

    // The frame as it would be copied to the screen now.
    QImage ComposeFrame();
    // Paints the frame with `painter` over the client area's rectangle from (0, 0): the
    // background, the picture, and those lines of the text that show at the text's place.
    void DrawFrame(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void TakeOverDialogItem(QWidget *parent, int controlId);
    void UpdateCursor();

    int m_pictureId = 0;
    QPixmap m_picture;
    QString m_text;
    // The text laid out once for the client width; each frame draws only its visible lines.
    std::unique_ptr<WrappedText> m_wrapped;
    QColor m_textColour = Qt::black;
    QFont m_font;
    int m_periodMs = 0;
    bool m_isSetUp = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    QImage m_offscreen;
    TextScroll m_scroll;
    QBasicTimer m_timer;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
};
