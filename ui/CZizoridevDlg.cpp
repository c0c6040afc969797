#include "CZizoridevDlg.h"

#include "ButtonFrame.h"
#include "DetailsLabel.h"
#include "HelpWindow.h"
#include "PictureButtonStrip.h"
#include "Pictures.h"
#include "ProgramLauncher.h"
#include "ReminderDialogTemplate.h"
#include "ReminderListBox.h"
#include "ReminderWindowLayout.h"
#include "WindowCommands.h"
#include "WindowPalette.h"
#include "WindowPlacement.h"
#include "app/ReminderSession.h"
#include "app/settings/SettingsFile.h"
#include "reminder/Calendar.h"
#include "res/NameTables.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "utl/about/AboutParams.h"
#include "utl/about/WAboutBox.h"
#include "utl/dialog/DialogUnits.h"
#include "zizoridev/list/TodaysList.h"
#include "zizoridev/wording/HeaderText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// Where a header text is drawn: its place, but reaching to `rightEdge` (the edge of its column)
// rather than its own, so that a substitute face wider than the one the place was made for
// still fits, and nothing is drawn past the column in a narrow window.
QRect HeaderTextPlace(QRect place, int rightEdge)
{
    place.setWidth(std::max(0, rightEdge - place.x()));
    return place;
}

// `font`, made smaller when `text` would not fit in `width` pixels (a long day and month name in
// a narrow window), so that the text is never cut off; never below 12 pixels.
QFont FittedFont(QFont font, const QString &text, int width)
{
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed <= width || needed <= 0 || font.pixelSize() <= 12)
        return font;
    // Widths do not shrink exactly in proportion (hinting): start from the proportional size
    // and step down until the text fits.
    font.setPixelSize(std::max(12, font.pixelSize() * width / needed));
    while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Sets a widget's geometry, never with a negative size.
void Place(QWidget *widget, const QRect &rect)
{
    widget->setGeometry(rect.x(), rect.y(), std::max(0, rect.width()), std::max(0, rect.height()));
}

QFrame *NewRule(QWidget *parent, QFrame::Shape shape)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(shape);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

} // namespace

CZizoridevDlg::CZizoridevDlg(ReminderSession &session, QWidget *parent, WindowFonts fonts)
    : QDialog(parent)
    , m_session(session)
    , m_today(session.Today())
    , m_sources(session.Sources())
    , m_fonts(std::move(fonts))
{
    m_listBuilder = [this](ReminderRowModel &rows, const TableDate &day) {
        BuildTodaysList(rows, m_session.Suppressions(), day, m_sources);
    };
    setWindowTitle(QStringLiteral("Valmor Zizoridev"));
    // A resizable window with minimise and maximise boxes, not a dialog without them.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    CreateControls();
}

CZizoridevDlg::~CZizoridevDlg() = default;

void CZizoridevDlg::CreateControls()
{
    // The template's controls in template order, which is also their tab order.
    const DialogUnits units(font());
    for (const ReminderDialogTemplate::TemplateControl &control : ReminderDialogTemplate::Controls()) {
        const QString text = QString::fromUtf8(control.text);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case ReminderDialogTemplate::ControlKind::LeftText:
            if (control.id == ReminderDialogTemplate::Details) {
                widget = m_details = new DetailsLabel(text, this, m_fonts.Row());
            } else {
                auto *label = new QLabel(text, this);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setWordWrap(control.id == ReminderDialogTemplate::Instructions);
                label->setTextFormat(Qt::PlainText);
                widget = label;
                if (control.id == ReminderDialogTemplate::Instructions)
                    m_instructions = label;
                else if (control.id == ReminderDialogTemplate::ListCaption)
                    m_listCaption = label;
                else
                    m_detailsCaption = label;
            }
            break;
        case ReminderDialogTemplate::ControlKind::BlackFrame: {
            auto *frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setPalette(QPalette(Qt::black));
            widget = frame;
            if (control.id == ReminderDialogTemplate::ProgramNamePlace)
                m_programNamePlace = frame;
            else if (control.id == ReminderDialogTemplate::ButtonFramePlace)
                m_buttonFramePlace = frame;
            else
                m_headerPlace = frame;
            break;
        }
        case ReminderDialogTemplate::ControlKind::EtchedVertical:
            widget = m_columnRule = NewRule(this, QFrame::VLine);
            break;
        case ReminderDialogTemplate::ControlKind::EtchedHorizontal:
            widget = NewRule(this, QFrame::HLine);
            if (control.id == ReminderDialogTemplate::ButtonsRule)
                m_buttonsRule = static_cast<QFrame *>(widget);
            else
                m_headerRule = static_cast<QFrame *>(widget);
            break;
        case ReminderDialogTemplate::ControlKind::DefaultButton:
            // Has no command: being the hidden default, it makes Enter do nothing.
            m_hiddenDefault = new QPushButton(text, this);
            m_hiddenDefault->setDefault(true);
            widget = m_hiddenDefault;
            break;
        case ReminderDialogTemplate::ControlKind::OwnerDrawnList:
            widget = m_listBox = new ReminderListBox(this, m_fonts.Row());
            m_listBox->setAccessibleName(QStringLiteral("Today's reminders"));
            break;
        case ReminderDialogTemplate::ControlKind::CheckBox:
            widget = m_dontRemindBox = new QCheckBox(text, this);
            break;
        }
        widget->setObjectName(QString::number(control.id));
        QRect place = units.ToPixels(control.place);
        // A text control is never narrower or lower than its text needs in this font.
        if (control.id == ReminderDialogTemplate::DontRemindBox
            || control.id == ReminderDialogTemplate::ListCaption
            || control.id == ReminderDialogTemplate::DetailsCaption)
            place.setSize(place.size().expandedTo(widget->sizeHint()));
        Place(widget, place);
        widget->setVisible(control.visible);
    }
    connect(m_listBox, &ReminderListBox::SelectionChanged, this, &CZizoridevDlg::OnSelChange);
    m_listCaption->setBuddy(m_listBox);
    m_detailsCaption->setBuddy(m_details);
}

bool CZizoridevDlg::OnInitDialog()
{
    // The controls exist since the constructor; the check box starts clear.
    m_dontRemindBox->setChecked(false);

    // The About entry: the window's context menu and Alt+A (the title bar's menu belongs
    // to the window manager here).
    const QString about = QString::fromStdString(LoadString(sid::AboutMenuItem));
    if (!about.isEmpty() && m_aboutAction == nullptr) {
        m_aboutAction = new QAction(about, this);
        m_aboutAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
        m_aboutAction->setShortcutContext(Qt::WindowShortcut);
        connect(m_aboutAction, &QAction::triggered, this, &CZizoridevDlg::OnAboutCommand);
        addAction(m_aboutAction);
        // The keys that open a context menu open the window's menu, wherever the focus is.
        for (const QKeySequence &key :
            { QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10) }) {
            auto *shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(
                shortcut, &QShortcut::activated, this, [this] { ShowWindowMenu(MenuPlaceForKeyboard()); });
        }
    }

    // The icon is handed to the window system after the first laid-out frame (paintEvent):
    // rendering its sizes for the window manager would delay that frame.

    // The placeholder only marks where the button column goes.
    const QRect buttonPlace = m_buttonFramePlace->geometry();
    m_buttonFramePlace->hide();

    // "Launch" chooses the companion program's button.
    m_buttonSet = ChooseButtonSet(
        m_session.Settings().GetMainSetting(SettingKey::Launch), LoadString(sid::LaunchFamilyTree));

    // The picture-button column, at the placeholder's top-left corner.
    if (m_buttonFrame == nullptr) {
        m_buttonFrame = new ::ButtonFrame(this);
        m_buttonFrame->Create(buttonPlace.x(), buttonPlace.y(), m_buttonSet.picture, ButtonPictureWidth,
            ButtonPictureHeight, m_buttonSet.table, ReminderDialogTemplate::HeaderPlace);
        m_buttonFrame->SetCommandHandler([this](int commandId) { OnCommand(commandId); });
        // The commands from the keyboard too, wherever the focus is in the window.
        m_buttonFrame->AddShortcut(QKeySequence(Qt::ALT | Qt::Key_K), command::StartFamilyTree);
        m_buttonFrame->AddShortcut(QKeySequence(Qt::ALT | Qt::Key_X), command::Exit);
        m_buttonFrame->AddShortcut(QKeySequence(Qt::ALT | Qt::Key_C), m_buttonSet.table[2].idCommand);
        m_buttonFrame->AddShortcut(QKeySequence(Qt::Key_F1), command::Help);
        for (const auto &[id, label] : ButtonLabels)
            m_buttonFrame->SetButtonLabel(id, tr(label));
    }

    // The header is painted into the place this frame marks.
    m_headerPlace->hide();

    m_smallHeaderFont = m_fonts.SmallHeader();
    m_largeHeaderFont = m_fonts.LargeHeader();

    SetUpBackground();

    // With nothing to remind of, the window ends here without being shown.
    m_listBox->Fill([this](ReminderRowModel &rows) { m_listBuilder(rows, m_today); });
    if (m_listBox->GetCount() == 0) {
        m_bEndedAtSetUp = true;
        done(QDialog::Accepted);
        return true;
    }

    // The first row is selected and its details shown.
    m_nCurSel = 0;
    m_listBox->SetCurSel(0);
    ShowSelectionDetails();
    m_bDontRemind = 0;
    m_dontRemindBox->setChecked(m_bDontRemind != 0);

    // Tab goes through the list, the check box and the details text, then to the buttons.
    QWidget::setTabOrder(m_listBox, m_dontRemindBox);
    QWidget::setTabOrder(m_dontRemindBox, m_details->TextBox());
    if (m_buttonFrame->Strip() != nullptr)
        QWidget::setTabOrder(m_details->TextBox(), m_buttonFrame->Strip());

    m_bPlacementRestored = RestoreWindowPlacement(m_session.Settings(), *this);
    setMinimumSize(600, 450);
    m_listBox->setFocus();
    return true;
}

void CZizoridevDlg::SetUpBackground()
{
    WindowPalette &windowPalette = WindowPalette::Process();
    windowPalette.SetUp(m_colourDepth.value_or(ScreenColourDepth()));

    // The window and its plain controls stand on the background colour; the list and the
    // details label keep their white.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, windowPalette.Background());
    // Black text, but grey where a control is disabled (the check box on a row that is not an
    // advance notice), so that it looks as unavailable as it is.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        colours.setColor(group, QPalette::WindowText, Qt::black);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        colours.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    colours.setColor(QPalette::Light, Qt::white);
    colours.setColor(QPalette::Dark, QColor(128, 128, 128));
    colours.setColor(QPalette::Mid, QColor(128, 128, 128));
    setPalette(colours);
    for (QWidget *control : { static_cast<QWidget *>(m_listBox), static_cast<QWidget *>(m_details) }) {
        QPalette white = control->palette();
        white.setColor(QPalette::Base, Qt::white);
        white.setColor(QPalette::Window, Qt::white);
        control->setPalette(white);
    }
    const QColor background = windowPalette.Background();
    m_buttonFrame->SetBackColor(background.red(), background.green(), background.blue());
}

int CZizoridevDlg::DoModal()
{
    OnInitDialog();
    if (m_bEndedAtSetUp)
        return result();
    return exec();
}

void CZizoridevDlg::done(int result)
{
    m_bEnding = true;
    if (m_bEndedAtSetUp && !isVisible()) {
        setResult(result);
        return;
    }
    QDialog::done(result);
}

QString CZizoridevDlg::HeaderText() const
{
    return QString::fromStdString(::HeaderText(m_today, m_sources.patterns));
}

void CZizoridevDlg::paintEvent(QPaintEvent *event)
{
    // A minimised window gets no paint events: the window system shows its icon. One that is
    // painted while it reads as minimised (a desktop that ignored the state) is on the screen
    // and is laid out and drawn as any other.
    if (!m_bFirstPaintDone) {
        // The first paint only lays the window out (see OnFirstPaint).
        m_bFirstPaintDone = true;
        QTimer::singleShot(0, this, &CZizoridevDlg::OnFirstPaint);
        return;
    }
    QDialog::paintEvent(event);
    if (!m_bIconSet) {
        m_bIconSet = true;
        // Made only now: reading its pictures would delay the first frame as much as handing
        // them over.
        QTimer::singleShot(0, this, [this] {
            m_hIcon = pictures::ProgramIconSet();
            setWindowIcon(m_hIcon);
        });
    }

    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString header = HeaderText();
    const QRect headerPlace = HeaderTextPlace(m_headerPlace->geometry(), width() - 15);
    painter.setFont(FittedFont(m_largeHeaderFont, header, headerPlace.width()));
    painter.drawText(headerPlace, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, header);

    const QString name = QString::fromStdString(LoadString(sid::HeaderProgramName));
    const QRect namePlace
        = HeaderTextPlace(m_programNamePlace->geometry(), m_columnRule->geometry().left() - 1);
    painter.setFont(FittedFont(m_smallHeaderFont, name, namePlace.width()));
    painter.drawText(namePlace, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, name);
}

void CZizoridevDlg::OnFirstPaint()
{
    // A maximised window keeps the size the window system gave it, and a stored placement stays
    // as it was stored; the default size loses its 2 pixels.
    if (!m_bPlacementRestored && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(width() - 2, height() - 2);
    // The layout runs here too, for a window that gets no resize.
    LayOutControls();
    update();
}

void CZizoridevDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayOutControls();
}

void CZizoridevDlg::LayOutControls()
{
    // Nothing moves before the first paint.
    if (!m_bFirstPaintDone || m_buttonFrame == nullptr)
        return;
    ReminderWindowRects rects;
    rects.headerRule = m_headerRule->geometry();
    rects.buttonFrame = m_buttonFrame->geometry();
    rects.buttonsRule = m_buttonsRule->geometry();
    rects.instructions = m_instructions->geometry();
    rects.columnRule = m_columnRule->geometry();
    rects.headerPlace = m_headerPlace->geometry();
    rects.dontRemindBox = m_dontRemindBox->geometry();
    rects.details = m_details->geometry();
    rects.detailsCaption = m_detailsCaption->geometry();
    rects.listCaption = m_listCaption->geometry();
    rects.listBox = m_listBox->geometry();

    const ReminderWindowRects laidOut = LayOutReminderWindow(rects, width(), height());
    Place(m_headerRule, laidOut.headerRule);
    Place(m_buttonFrame, laidOut.buttonFrame);
    Place(m_buttonsRule, laidOut.buttonsRule);
    Place(m_instructions, laidOut.instructions);
    Place(m_columnRule, laidOut.columnRule);
    Place(m_headerPlace, laidOut.headerPlace);
    Place(m_dontRemindBox, laidOut.dontRemindBox);
    Place(m_details, laidOut.details);
    Place(m_detailsCaption, laidOut.detailsCaption);
    Place(m_listCaption, laidOut.listCaption);
    Place(m_listBox, laidOut.listBox);
    update();
}

void CZizoridevDlg::ShowSelectionDetails()
{
    const ReminderRowModel &rows = m_listBox->Rows();
    m_details->SetDetails(DetailsOfSelection(rows, m_sources), SelectedItemValue(rows));
    m_dontRemindBox->setEnabled(SelectionIsNotice(rows));
}

void CZizoridevDlg::RecordTick()
{
    m_bDontRemind = m_dontRemindBox->isChecked() ? 1 : 0;
    if (m_bDontRemind != 0) {
        // The tick belongs to the row in m_nCurSel; that row stays in the list.
        SuppressRow(m_listBox->Rows(), m_session.Suppressions(), m_nCurSel);
        m_bDontRemind = 0;
    }
}

void CZizoridevDlg::OnSelChange()
{
    // The row selected before this change is the one the box was ticked for.
    RecordTick();
    m_nCurSel = m_listBox->GetCurSel();
    ShowSelectionDetails();
    m_dontRemindBox->setChecked(m_bDontRemind != 0);
}

void CZizoridevDlg::RunClosingSteps()
{
    RecordTick();
    StoreWindowPlacement(m_session.Settings(), *this);
}

void CZizoridevDlg::OnCommand(int commandId)
{
    switch (commandId) {
    case command::Exit:
        RunClosingSteps();
        done(QDialog::Accepted);
        break;
    default:
        Commands().Run(commandId);
        break;
    }
}

WindowCommands &CZizoridevDlg::Commands()
{
    if (m_commands != nullptr)
        return *m_commands;
    WindowCommandHost host;
    host.programFolder = m_session.ProgramFolder();
    host.launchExe = [this] { return m_session.Settings().GetMainSetting(SettingKey::LaunchExe); };
    host.closeFamilyDatabase = [this] { m_session.CloseDatabase(); };
    host.startProgram = m_programStarter;
    if (!host.startProgram) {
        const ProgramLauncher launcher = ProgramLauncher::WithProcessSearchPath(m_session.ProgramFolder());
        host.startProgram
            = [launcher](const std::vector<std::string> &words) { return launcher.Start(words); };
    }
    host.showHelp = [this](unsigned context) { ShowHelpWindow(this, m_session.HelpPath(), context); };
    host.endDialog = [this] { done(QDialog::Accepted); };
    host.logLine = [this](const std::string &line) { m_session.WriteLogLine(line); };
    m_commands = std::make_unique<WindowCommands>(std::move(host));
    return *m_commands;
}

void CZizoridevDlg::OnAboutCommand()
{
    // The maker's about box, with no owner window; its parameters live while it runs.
    const AboutParams params = ZizoridevAboutParams();
    WAboutBox about;
    about.SetParams(&params);
    about.DoModal();
}

void CZizoridevDlg::closeEvent(QCloseEvent *event)
{
    // The close box runs the closing steps; a dialog that is ending anyway (Escape, OK) does not.
    if (!m_bEnding)
        RunClosingSteps();
    QDialog::closeEvent(event);
}

void CZizoridevDlg::contextMenuEvent(QContextMenuEvent *event) { ShowWindowMenu(event->globalPos()); }

void CZizoridevDlg::ShowWindowMenu(const QPoint &globalPosition)
{
    if (m_aboutAction == nullptr)
        return;
    QMenu menu(this);
    menu.addAction(m_aboutAction);
    menu.exec(globalPosition);
}

QPoint CZizoridevDlg::MenuPlaceForKeyboard() const
{
    // Below the selected row when the list has the focus, else at the focused control's corner.
    if (m_listBox->hasFocus() && m_listBox->currentIndex().isValid()) {
        const QRect row = m_listBox->visualRect(m_listBox->currentIndex());
        return m_listBox->viewport()->mapToGlobal(row.bottomLeft() + QPoint(24, 0));
    }
    const QWidget *focus = focusWidget() != nullptr ? focusWidget() : this;
    return focus->mapToGlobal(QPoint(8, 8));
}
