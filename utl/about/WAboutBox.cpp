/*
 * Builds the about box with a placeholder picture frame, then fills it from the caller's
 * parameters just before the modal run. OnInitDialog lets the scrolling picture control replace
 * the placeholder and shifts the other controls by the change in size. It also decides whether the
 * text may be switched, from the parameters or from the box file record, and ToggleText obeys that
 * decision when the event filter reports a double-click. The button handlers hold the scrolling
 * still while their child dialogs run. SetParams has to come before DoModal, or the box ends at
 * once.
 */
#include "utl/about/WAboutBox.h"

#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "utl/WBoxID.h"
#include "utl/about/DialogItem.h"
#include "utl/about/FrameRearrangement.h"
#include "utl/about/NoticeText.h"
#include "utl/about/WCopyrightsDlg.h"
#include "utl/dialog/DialogUnits.h"
#include "utl/sysinfo/WSysInfoDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QString Text(int id) { return QString::fromStdString(LoadString(id)); }

QString Filled(const QString &format, const QString &value)
{
    return QString::fromStdString(FormatText(format.toStdString(), { value.toStdString() }));
}

const QString CaptionTemplate = QStringLiteral("About %s");
// The version line's own text: the version, then this program's copyright notice.
const QString VersionLineTemplate = QStringLiteral("%s\nCopyright \u00a9 2026 the Zizoridev developers");

// About 18 ticks a second, so speeds 1 to 3 roll the text by roughly 18 to 55 pixels a second.
constexpr int ScrollPeriodMs = 55;

// The parameter pair the System Info dialog gets from the about box; it outlives every run.
const SysInfoParam SystemInfoParam { 1, 0 };

} // namespace

WAboutBox::WAboutBox(QWidget *parent)
    : QDialog(parent)
    , m_loadBoxFile([](WBoxID &box) { box.LoadBoxFile(); })
    , m_boxId(std::make_unique<WBoxID>())
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionTemplate);
    m_versionTemplate = VersionLineTemplate;

    const DialogUnits units(font());
    // The size is fixed for the placeholder frame; OnInitDialog fixes it again once the picture's
    // size is known.
    setFixedSize(units.XToPixels(367), units.YToPixels(227));

    auto addButton = [&](int id, const QString &text, QRect rect) {
        auto *button = new QPushButton(text, this);
        button->setGeometry(rect);
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // then take the Enter key from Close.
        button->setAutoDefault(false);
        UtlSetControlId(button, id);
        return button;
    };
    QPushButton *close = addButton(CloseId, QStringLiteral("Close"), units.ToPixels({ 305, 3, 60, 14 }));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton(SystemInfoId, QStringLiteral("&System Info..."), units.ToPixels({ 305, 56, 60, 14 })),
        &QPushButton::clicked, this, &WAboutBox::OnSystemInfo);
    connect(addButton(CopyrightId, QStringLiteral("&Copyright..."), units.ToPixels({ 305, 74, 60, 14 })),
        &QPushButton::clicked, this, &WAboutBox::OnCopyright);
    connect(addButton(LicenseId, QStringLiteral("&License..."), units.ToPixels({ 305, 92, 60, 14 })),
        &QPushButton::clicked, this, &WAboutBox::OnLicense);

    // The picture frame: an etched, sunken static that the scrolling control takes over.
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setGeometry(units.ToPixels({ 3, 3, 299, 153 }));
    UtlSetControlId(frame, PictureFrameId);

    auto addLine = [&](int id, const QString &text, QRect rect) {
        auto *line = new QLabel(text, this);
        line->setGeometry(rect);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        UtlSetControlId(line, id);
    };
    addLine(VersionLineId, m_versionTemplate, units.ToPixels({ 3, 160, 299, 17 }));
    addLine(BuildLineId, QStringLiteral("Build Information"), units.ToPixels({ 3, 182, 299, 8 }));

    close->setFocus();
}

// Defined here because deleting the WBoxID needs its full type, which the header only declares.
// m_picture is a member that also gets this box as parent; it is destroyed before the base class
// deletes the remaining children, and detaches itself then.
WAboutBox::~WAboutBox() = default;

QPushButton *WAboutBox::Button(int id) const { return qobject_cast<QPushButton *>(DialogItem(this, id)); }

QLabel *WAboutBox::Line(int id) const { return qobject_cast<QLabel *>(DialogItem(this, id)); }

bool WAboutBox::OnInitDialog()
{
    // The false result keeps DoModal from calling exec.
    if (m_params == nullptr) {
        done(0);
        return false;
    }
    const AboutParams &params = *m_params;
    // Has to be read before Setup, which on the first run deletes the placeholder and gives its
    // control id to m_picture.
    const QRect originalFrame = DialogItem(this, PictureFrameId)->geometry();
    const SizeChange change = m_picture.Setup(this, PictureFrameId, params.text, ScrollPeriodMs,
        params.textColour, nullptr, true, params.pictureId, TextScroll::MinSpeed, true);
    RearrangeAroundPicture(originalFrame, change);

    Line(BuildLineId)->setText(Text(params.buildId));
    // The box grows or shrinks by the same amount as the picture frame, which keeps the margins
    // around the moved controls.
    setFixedSize(width() + change.dx, height() + change.dy);
    setWindowTitle(Filled(CaptionTemplate, Text(params.nameId)));
    Line(VersionLineId)->setText(Filled(m_versionTemplate, Text(params.versionId)));

    if (params.alternateOn || params.alternateText) {
        m_switchEnabled = true;
    } else {
        // The box file is read only when the parameters leave the switching open, and a record
        // already loaded is not read again. The loader is tested because calling an empty
        // std::function throws.
        if (!m_boxId->IsLoaded() && m_loadBoxFile)
            m_loadBoxFile(*m_boxId);
        if (m_boxId->IsLoaded()) {
            m_switchEnabled = !m_boxId->CreditsText().empty();
            Button(CopyrightId)->setEnabled(!m_boxId->CopyrightText().empty());
            Button(LicenseId)->setEnabled(!m_boxId->LicenceText().empty());
        }
    }

    // Double-clicks anywhere in the box are looked at before the control under the mouse sees them.
    installEventFilter(this);
    // This search is recursive and comes after Setup, so it also reaches m_picture, which has
    // become a child by now.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    return true;
}

int WAboutBox::DoModal()
{
    if (!OnInitDialog())
        return 0;
    return exec();
}

// Expects m_picture to have its new size already. For example, a frame whose bottom was at 255 and
// that grew by 30 pushes a line with its top at 260 down to 290.
void WAboutBox::RearrangeAroundPicture(const QRect &originalFrame, SizeChange change)
{
    const QRect newFrame = m_picture.geometry();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == &m_picture)
            continue;
        child->setGeometry(RearrangedAroundFrame(child->geometry(), originalFrame, newFrame, change));
    }
}

bool WAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_params && m_params->hotRect) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && mouse->button() == Qt::LeftButton) {
            // The position is relative to the widget that got the event, so it goes through global
            // coordinates to the picture control and then loses the frame border. With a border of
            // 2, the point (12, 30) in the control becomes (10, 28) in the picture.
            const QPoint inPicture = m_picture.mapFromGlobal(widget->mapToGlobal(mouse->position().toPoint()))
                - m_picture.contentsRect().topLeft();
            if (m_params->hotRect->contains(inPicture)) {
                ToggleText();
                // Consumes the event. Qt's default double-click handling would pass it on to
                // mousePressEvent, where the picture control starts a drag and stops its timer.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WAboutBox::keyPressEvent(QKeyEvent *event)
{
    // The speed keys change the speed and still go on as typed characters.
    if (event->text() == QStringLiteral("+")) {
        // The speed stays within 1 to 3: three presses of "+" from speed 1 give 2, 3 and 3.
        if (m_picture.Speed() < TextScroll::MaxSpeed)
            m_picture.SetSpeed(m_picture.Speed() + 1);
    } else if (event->text() == QStringLiteral("-")) {
        if (m_picture.Speed() != TextScroll::MinSpeed)
            m_picture.SetSpeed(m_picture.Speed() - 1);
    }
    QDialog::keyPressEvent(event);
}

void WAboutBox::ToggleText()
{
    if (!m_switchEnabled)
        return;
    std::optional<QString> newText;
    if (m_showingAlternate) {
        m_showingAlternate = false;
        newText = m_params->text;
    } else {
        // The caller's own alternate text goes before the box file's credits.
        newText = m_params->alternateText ? m_params->alternateText : GetAlternateText();
        if (!newText)
            return;
        // Set only once a text is found, so a failed switch leaves the state as it was and the
        // next double-click tries again.
        m_showingAlternate = true;
    }
    // Without a normal text the credits simply go on rolling.
    if (newText)
        m_picture.SetText(newText);
}

bool WAboutBox::BoxFileLoaded() const { return m_boxId->IsLoaded(); }

// A loaded record without credits gives an empty text, not none; only a record that was not loaded
// gives none.
std::optional<QString> WAboutBox::GetAlternateText()
{
    if (!BoxFileLoaded())
        return std::nullopt;
    return NoticeText(m_boxId->CreditsText());
}

// Scrolling resumes as soon as run returns, so run has to block until its dialog has closed.
// StartScrolling itself checks that the text is tall enough to roll.
template <typename Run> void WAboutBox::WithScrollingStopped(Run run)
{
    m_picture.StopScrolling();
    run();
    m_picture.StartScrolling();
}

void WAboutBox::OnSystemInfo()
{
    WithScrollingStopped([this] { UtlSysInfoDialog(this, SystemInfoParam); });
}

void WAboutBox::OnCopyright()
{
    if (!BoxFileLoaded())
        return;
    // The dialog lives on the stack inside the lambda, so it is gone before its parent box could
    // delete it as a child.
    WithScrollingStopped([this] {
        WCopyrightsDlg notice(this);
        notice.SetText(NoticeText(m_boxId->CopyrightText()));
        notice.DoModal();
    });
}

void WAboutBox::OnLicense()
{
    if (!BoxFileLoaded())
        return;
    WithScrollingStopped([this] {
        WCopyrightsDlg notice(this);
        notice.SetText(NoticeText(m_boxId->LicenceText()));
        notice.SetTitle(Text(sid::LicenseTitle));
        notice.DoModal();
    });
}
