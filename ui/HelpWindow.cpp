/*
 * Shows help topics in a text browser beside a list of their titles, with history buttons and a
 * find box. Open loads a file into m_file, refills the list and asks for a topic; ShowTopic turns
 * the number into a "help:" address, for which the browser calls loadResource, and that looks the
 * topic up in the same m_file and returns its HTML. SourceChanged then follows the address,
 * however it was reached, to set the title and select the row. ShowHelpWindow keeps one window
 * under an owner and reuses it.
 */
#include "HelpWindow.h"

#include "HelpPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The find box: Enter finds the next place, Shift+Enter the one before.
class FindLineEdit : public QLineEdit {
public:
    FindLineEdit(HelpWindow *window, QWidget *parent)
        : QLineEdit(parent)
        , m_window(window)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_window->FindNext(event->modifiers() & Qt::ShiftModifier);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    HelpWindow *m_window;
};

QToolButton *ToolButton(
    QWidget *parent, QStyle::StandardPixmap icon, const QString &text, const QKeySequence &key)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The shortcut has to come after the text, because setText replaces a button's shortcut with
    // the one its text defines, or with none.
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // Clicked links load inside this browser through loadResource and are not handed to the
    // desktop's web browser.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::HtmlResource)
        return QTextBrowser::loadResource(type, name);
    if (m_file == nullptr || !m_file->Ok()) {
        const QString reason = m_file == nullptr ? tr("No help file has been opened.")
                                                 : QString::fromStdString(m_file->Error().Message());
        return HelpMessageHtml(tr("Help is not available"), reason);
    }
    const std::optional<HelpContext> context = HelpTopicFromAddress(name.toString());
    const HelpTopic *topic = context ? m_file->Find(*context) : nullptr;
    // A malformed address and a number the file lacks end on the same page, which names the number
    // if there is one and the raw address otherwise.
    if (topic == nullptr) {
        return HelpMessageHtml(tr("Topic not found"),
            tr("The help file has no topic for \"%1\". Use Contents to find another topic.")
                .arg(context ? QString::number(*context) : name.toString()));
    }
    return HelpTopicHtml(*topic);
}

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new HelpBrowser(this))
    , m_contents(new QListWidget(this))
    , m_find(new FindLineEdit(this, this))
    , m_findResult(new QLabel(this))
    , m_back(ToolButton(this, QStyle::SP_ArrowBack, tr("Back"), QKeySequence(Qt::ALT | Qt::Key_Left)))
    , m_forward(
          ToolButton(this, QStyle::SP_ArrowForward, tr("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right)))
{
    setWindowTitle(tr("Valmor Zizoridev Help"));
    auto *home
        = ToolButton(this, QStyle::SP_DirHomeIcon, tr("Contents"), QKeySequence(Qt::ALT | Qt::Key_Home));
    m_find->setPlaceholderText(tr("Find"));
    m_find->setClearButtonEnabled(true);
    m_find->setMaximumWidth(240);
    // The browser keeps only this pointer. Open assigns each new file to the same member, so the
    // pointer stays valid when the file is read again.
    m_browser->SetHelpFile(&m_file);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    tools->addWidget(home);
    tools->addStretch(1);
    tools->addWidget(m_findResult);
    tools->addWidget(m_find);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 220, 540 });
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);

    // There is no history yet; from here on the browser's own signals switch the two buttons on
    // and off.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(home, &QToolButton::clicked, this, [this] {
        if (const HelpTopic *contents = m_file.Contents())
            ShowTopic(contents->context);
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::SourceChanged);
    // Activation serves the keyboard and the click signal below serves a single click. Where one
    // action raises both, the second ShowTopic just reloads the page.
    connect(m_contents, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { ShowTopic(item->data(Qt::UserRole).toUInt()); });
    connect(m_contents, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { ShowTopic(item->data(Qt::UserRole).toUInt()); });
    // An earlier "Not found" no longer applies once the search text is edited.
    connect(m_find, &QLineEdit::textChanged, m_findResult, &QLabel::clear);
    auto *findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        m_find->selectAll();
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(sizeHint());
}

void HelpWindow::Open(const std::string &helpPath, HelpContext context)
{
    // The file is replaced first, since both the list and the page that ShowTopic loads are read
    // from it.
    m_file = HelpFile::Load(helpPath);
    FillContents();
    m_browser->clearHistory();
    // Another file may hold other text under the same address: load it afresh.
    m_browser->setSource(QUrl());
    ShowTopic(context);
}

void HelpWindow::ShowTopic(HelpContext context)
{
    const QUrl address(HelpTopicAddress(context));
    // The browser does not load an address it is already showing, so asking for the same topic
    // again needs a reload.
    if (m_browser->source() == address)
        m_browser->reload();
    else
        m_browser->setSource(address);
}

void HelpWindow::FillContents()
{
    m_contents->clear();
    for (const HelpTopic &topic : m_file.Topics()) {
        auto *item = new QListWidgetItem(QString::fromStdString(topic.title), m_contents);
        // The list's click handlers read the topic number back from this role, so the row order
        // carries no meaning for them.
        item->setData(Qt::UserRole, topic.context);
    }
}

void HelpWindow::SourceChanged(const QUrl &source)
{
    const std::optional<HelpContext> context = HelpTopicFromAddress(source.toString());
    const HelpTopic *topic = context ? m_file.Find(*context) : nullptr;
    setWindowTitle(topic ? tr("%1 - Valmor Zizoridev Help").arg(QString::fromStdString(topic->title))
                         : tr("Valmor Zizoridev Help"));
    // Here the list follows the page and not the reverse, so its signals stay silent while the row
    // changes. If the address matches no topic, no row remains selected.
    const QSignalBlocker blocker(m_contents);
    m_contents->clearSelection();
    for (int row = 0; row < m_contents->count(); ++row) {
        if (context && m_contents->item(row)->data(Qt::UserRole).toUInt() == *context) {
            m_contents->setCurrentRow(row);
            break;
        }
    }
    m_findResult->clear();
}

bool HelpWindow::FindNext(bool backward)
{
    const QString text = m_find->text();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags
        = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts at the cursor and selects what it finds, so repeated calls move on. With a
    // single match, the second call fails here, wraps round and selects the same place again.
    bool found = m_browser->find(text, flags);
    if (!found) {
        // Wrap round once: from the start going forward, from the end going back.
        QTextCursor cursor = m_browser->textCursor();
        cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        m_browser->setTextCursor(cursor);
        found = m_browser->find(text, flags);
    }
    m_findResult->setText(found ? QString() : tr("Not found"));
    return found;
}

HelpWindow *ShowHelpWindow(QWidget *owner, const std::string &helpPath, HelpContext context)
{
    // Closing the window only hides it, so a later call finds it among the owner's direct children
    // and has it read the file again. Without an owner there is nowhere to look: each call makes a
    // new window, and it has no parent to delete it.
    HelpWindow *window
        = owner != nullptr ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (window == nullptr)
        window = new HelpWindow(owner);
    window->Open(helpPath, context);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
