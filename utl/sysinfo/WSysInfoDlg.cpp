/*
 * Shows system facts one category at a time in a tabbed list and can write all categories to a
 * text file. FillList takes the category from the combo box, gathers its facts from m_source, has
 * m_lines turn them into lines with tab stops and an extent, and passes these to the delegate and
 * the list widget. Save steps through the categories by the same route, so the file gets the lines
 * the list would show. The owner hears of the dialog through synchronous events, once during
 * construction and once on the first pass through done().
 */
#include "utl/sysinfo/WSysInfoDlg.h"

#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "utl/ProgramHelpFile.h"
#include "utl/dialog/ContextHelp.h"
#include "utl/dialog/ControlId.h"
#include "utl/dialog/DialogPlacement.h"
#include "utl/dialog/DialogUnits.h"
#include "utl/sysinfo/BusyCursor.h"
#include "utl/sysinfo/LinuxFactSource.h"
#include "utl/sysinfo/SysInfoFile.h"
#include "utl/sysinfo/SysInfoGather.h"
#include "utl/sysinfo/TabbedTextDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowInformation(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace

// The measuring function given to m_lines reads m_list, which is created further down in the body,
// so m_lines must not measure text before then.
WSysInfoDlg::WSysInfoDlg(
    QWidget *owner, const SysInfoParam &param, std::unique_ptr<sysinfo::SysInfoFactSource> source)
    : QDialog(owner)
    , m_param(param)
    , m_source(source ? std::move(source) : std::make_unique<sysinfo::LinuxFactSource>())
    , m_lines(
          [this](std::string_view text) { return m_list->fontMetrics().horizontalAdvance(FromUtf8(text)); },
          DialogUnits(font()).BaseWidth())
    , m_showMessage(ShowInformation)
{
    // The owner handles this before the constructor goes on, so at that moment the dialog has no
    // controls to query.
    SendNotification(m_param.second);

    setWindowTitle(QStringLiteral("System Info"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowContextHelpButtonHint);
    const DialogUnits units(font());

    m_prompt = new QLabel(QStringLiteral("C&hoose a category:"), this);
    m_category = new QComboBox(this);
    m_list = new QListWidget(this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_save = new QPushButton(QStringLiteral("&Save..."), this);
    m_prompt->setBuddy(m_category);
    m_category->setObjectName(QStringLiteral("category"));
    m_list->setObjectName(QStringLiteral("list"));
    m_close->setObjectName(QStringLiteral("close"));
    m_save->setObjectName(QStringLiteral("save"));
    UtlSetControlId(m_category, CategoryId);
    UtlSetControlId(m_list, ListId);
    UtlSetControlId(m_close, CloseId);
    UtlSetControlId(m_save, SaveId);

    resize(units.ToPixels({ 0, 0, 268, 202 }).size());
    m_prompt->setGeometry(units.ToPixels({ 5, 6, 80, 10 }));
    // A drop-down list's template height includes its open list; the closed box keeps its own height.
    const QRect combo = units.ToPixels({ 84, 4, 180, 60 });
    m_category->setGeometry(combo.x(), combo.y(), combo.width(), m_category->sizeHint().height());
    m_list->setGeometry(units.ToPixels({ 4, 22, 260, 150 }));
    m_close->setGeometry(units.ToPixels({ 74, 180, 50, 14 }));
    m_save->setGeometry(units.ToPixels({ 144, 180, 50, 14 }));
    m_close->setDefault(true);
    m_close->setAutoDefault(true);
    // Without this, Save would become the default button on taking focus; as it is, Enter still
    // closes the dialog.
    m_save->setAutoDefault(false);

    // setItemDelegate does not take ownership; the list as parent deletes the delegate.
    m_delegate = new TabbedTextDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    // Scroll bars come and go with the content, as a list box's do.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    setTabOrder(m_category, m_list);
    setTabOrder(m_list, m_close);
    setTabOrder(m_close, m_save);

    for (int i = 0; i < sysinfo::CategoryCount; ++i)
        m_category->addItem(
            QString::fromStdString(LoadString(sysinfo::NameIdOf(static_cast<sysinfo::Category>(i)))));
    m_category->setCurrentIndex(0);
    // Connected after the box is populated, so that adding the items does not trigger a fill for
    // each change; the first fill is the explicit call below.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &WSysInfoDlg::Save);
    FillList();
    m_category->setFocus();
    UtlInstallContextHelp(this, DialogId, QString::fromStdString(ProgramHelpFile()));
}

WSysInfoDlg::~WSysInfoDlg() = default;

sysinfo::Category WSysInfoDlg::CurrentCategory() const
{
    // An empty box reports index -1, which is taken as the first category.
    return static_cast<sysinfo::Category>(std::max(0, m_category->currentIndex()));
}

void WSysInfoDlg::FillList()
{
    const BusyCursor busy;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    const sysinfo::Category category = CurrentCategory();
    m_extent = m_lines.Fill(category, sysinfo::GatherCategory(category, *m_source));
    // The delegate gets the new tab stops and extent before the rows arrive, so no row is measured
    // or drawn with the previous category's layout.
    m_delegate->SetLayout(m_lines.TabStops(), m_extent);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_lines.Lines().size()));
    for (const std::string &line : m_lines.Lines())
        rows.append(FromUtf8(line));
    m_list->addItems(rows);
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->update();
}

void WSysInfoDlg::SelectCategory(int index)
{
    // With the signal blocked the list is filled exactly once here, and also when index is already
    // the current one.
    const QSignalBlocker blocker(m_category);
    m_category->setCurrentIndex(index);
    FillList();
}

// Painting stays off during the walk through the categories, so the user does not see them flick
// past. If the file cannot be opened the walk is skipped, and the message then reports the
// failure.
void WSysInfoDlg::Save()
{
    setUpdatesEnabled(false);
    const int remembered = m_category->currentIndex();
    // The message names the folder the file went to (or would have gone to) even where the
    // configuration folder is relative or empty (the current folder).
    const std::string path = m_source->ConfigFolder() + std::string(sysinfo::SysInfoFileName);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be worked out, the message shows the path as it was built.
    const std::string named = ec ? path : absolute.string();
    sysinfo::WholeFileWriter file(path);
    bool saved = false;
    if (file.Open()) {
        const BusyCursor busy;
        std::vector<sysinfo::CategoryBlock> blocks;
        for (int i = 0; i < sysinfo::CategoryCount; ++i) {
            SelectCategory(i);
            blocks.push_back({ m_category->currentText().toStdString(), m_lines.Lines() });
        }
        saved = file.Commit(sysinfo::ComposeSysInfoFile(blocks));
        // Puts the user's category back, so that Lines() and Extent() match the box again.
        SelectCategory(remembered);
    }
    setUpdatesEnabled(true);
    // Paints at once, before the message opens over the dialog.
    repaint();
    m_showMessage(this, windowTitle().left(79),
        QString::fromStdString(
            FormatText(LoadString(saved ? sid::SysInfoSaved : sid::SysInfoNotSaved), { named })));
}

// The result passed in is ignored. m_closed is set before the event goes out, so a second call,
// even from the owner's handler, does not notify again.
void WSysInfoDlg::done(int)
{
    if (!m_closed) {
        m_closed = true;
        SendNotification(0);
    }
    QDialog::done(0);
}

void WSysInfoDlg::showEvent(QShowEvent *event)
{
    // Only the first showing centres the dialog; a later one leaves it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        UtlCentreOnOwner(this);
    }
    QDialog::showEvent(event);
}

// Does nothing without an owner. The event lives on the stack, so the owner must not keep it. With
// the parameter pair (1, 0) both the opening and the closing event carry 0, so the value alone
// does not tell them apart.
void WSysInfoDlg::SendNotification(int value)
{
    if (QWidget *owner = parentWidget()) {
        SysInfoNotifyEvent event(this, value);
        QCoreApplication::sendEvent(owner, &event);
    }
}

int UtlSysInfoDialog(QWidget *owner, const SysInfoParam &param)
{
    WSysInfoDlg dialog(owner, param);
    dialog.exec();
    return 0;
}
