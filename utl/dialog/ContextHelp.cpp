/*
 * Turns a dialog's F1 presses, "What's This?" clicks and right clicks into help pop-ups. An event
 * filter owned by the dialog catches these events at its widgets and passes them on with the
 * dialog's number; the help table found for that number maps the control to a topic, and the
 * current engine fetches the text and shows it. Without a table F1 and "What's This?" clicks stay
 * unhandled, while a context-menu request inside the control counts as handled even then.
 */
#include "ContextHelp.h"

#include "help/HelpFile.h"
#include "utl/dialog/ControlId.h"
#include "utl/dialog/HelpTables.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWhatsThis>

namespace {

HelpEngine &DefaultEngine()
{
    static HelpEngine engine;
    return engine;
}

// Not owned: an engine set here has to stay alive until it is replaced or taken out with nullptr.
HelpEngine *g_engine = nullptr;

HelpEngine &Engine() { return g_engine ? *g_engine : DefaultEngine(); }

// Shows the pop-up for `control` of a dialog whose help table is `table`.
void ShowControlHelp(
    std::span<const HelpTableEntry> table, const QString &helpFile, QWidget *control, const QPoint &globalPos)
{
    // A control the table does not list still gets a pop-up, with the stock sentence, and no topic
    // is looked up for it.
    const std::optional<HelpContext> context = UtlHelpContextOf(table, UtlControlId(control));
    Engine().ShowPopup(
        globalPos, context ? Engine().TopicText(helpFile, *context) : UtlNoTopicText(), control);
}

// Text boxes keep their own copy and paste menu, as do widgets given a menu policy of their own.
bool HasOwnContextMenu(const QWidget *widget)
{
    if (widget->contextMenuPolicy() != Qt::DefaultContextMenu)
        return true;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    // Mouse events over a text edit arrive at its viewport, a child widget of another class, so
    // the viewport has to count as the text box itself.
    const QWidget *parent = widget->parentWidget();
    return parent && (qobject_cast<const QTextEdit *>(parent) || qobject_cast<const QPlainTextEdit *>(parent))
        && static_cast<const QAbstractScrollArea *>(parent)->viewport() == widget;
}

// Watches the dialog and every widget in it (those added later too), so that a request is
// answered for the widget that first receives it, before any control can take it for itself.
class ContextHelpFilter : public QObject {
public:
    ContextHelpFilter(QDialog *dialog, int dialogId, QString helpFile)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_dialogId(dialogId)
        , m_helpFile(std::move(helpFile))
    {
        Watch(dialog);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // The child may already hold widgets of its own, which Watch covers too; returning
            // false lets the parent see the event as usual.
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                Watch(child);
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        // Menus and nested dialogs can descend from this dialog and yet be windows of their own.
        // The "What's This?" menu, a child of the clicked control, is one of them and must keep
        // its own keys and clicks.
        if (!widget || widget->window() != m_dialog)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return KeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::QueryWhatsThis:
            // The "?" cursor wherever a click is answered.
            event->setAccepted(UtlFindHelpTable(m_dialogId).has_value());
            return true;
        case QEvent::WhatsThis: {
            auto *help = static_cast<QHelpEvent *>(event);
            const bool handled = UtlHelpRequest(m_helpFile, widget, help->globalPos(), m_dialogId);
            event->setAccepted(handled);
            return handled;
        }
        case QEvent::ContextMenu: {
            if (HasOwnContextMenu(widget))
                return false;
            auto *menu = static_cast<QContextMenuEvent *>(event);
            const bool keyboard = menu->reason() == QContextMenuEvent::Keyboard;
            const bool handled = UtlContextHelp(m_helpFile, widget,
                keyboard ? std::nullopt : std::optional<QPoint>(menu->globalPos()), m_dialogId);
            // A handled request ends here, even if no menu appeared; otherwise Qt would offer it
            // to the parent widget, and the help would be for the wrong control.
            event->setAccepted(handled);
            return handled;
        }
        default:
            return false;
        }
    }

private:
    void Watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    bool KeyPress(QKeyEvent *key)
    {
        if (key->key() != Qt::Key_F1)
            return false;
        // Modifiers have to match exactly: Ctrl+F1 or Ctrl+Shift+F1 goes on to the control.
        if (key->modifiers() == Qt::ShiftModifier) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        if (key->modifiers() != Qt::NoModifier)
            return false;
        // With no focused widget the dialog itself is asked about. For a control 20 pixels high
        // the point is at y = 20, just under its last row 19, which leaves the control in view.
        QWidget *control = m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog;
        return UtlHelpRequest(
            m_helpFile, control, control->mapToGlobal(QPoint(0, control->height())), m_dialogId);
    }

    QDialog *m_dialog;
    int m_dialogId;
    QString m_helpFile;
};

} // namespace

QString HelpEngine::TopicText(const QString &helpFile, HelpContext context)
{
    // Failures come back as ordinary text and land in the same pop-up, so callers have no error
    // case to handle.
    const HelpFile file = HelpFile::Load(helpFile.toStdString());
    if (!file.Ok())
        return QString::fromStdString(file.Error().Message());
    const HelpTopic *topic = file.Find(context);
    if (!topic)
        return QStringLiteral("The help file has no topic for this item.");
    return QString::fromStdString(topic->PlainText());
}

void HelpEngine::ShowPopup(const QPoint &globalPos, const QString &text, QWidget *control)
{
    // The pop-up would read text that looks like markup ("<unknown>") as rich text; the topic is
    // plain text, shown as it stands, a paragraph for each blank-line-separated block.
    QWhatsThis::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), control);
}

bool HelpEngine::ShowContextMenu(const QPoint &globalPos, QWidget *control)
{
    QMenu menu(control);
    QAction *whatsThis = menu.addAction(QStringLiteral("What's This?"));
    // exec blocks until the menu closes and returns null when it is dismissed, which never equals
    // the entry.
    return menu.exec(globalPos) == whatsThis;
}

void UtlSetHelpEngine(HelpEngine *engine) { g_engine = engine; }

QString UtlNoTopicText() { return QStringLiteral("No help topic is associated with this item."); }

bool UtlHelpRequest(const QString &helpFile, QWidget *control, const QPoint &globalPos, int dialogId)
{
    const auto table = UtlFindHelpTable(dialogId);
    if (!table)
        return false;
    ShowControlHelp(*table, helpFile, control, globalPos);
    return true;
}

bool UtlContextHelp(const QString &helpFile, QWidget *clicked, std::optional<QPoint> screenPos, int dialogId)
{
    const auto table = UtlFindHelpTable(dialogId);
    // In a control 80 pixels wide x runs from 0 to 79, so a click at 80 is refused. The keyboard's
    // point (1, 1) takes the same test, which a control one pixel wide or high fails.
    const QPoint point = screenPos ? *screenPos : clicked->mapToGlobal(QPoint(1, 1));
    if (!clicked->rect().contains(clicked->mapFromGlobal(point)))
        return false;
    // A control the table does not list gets no menu: there would be no help behind it.
    if (table && UtlHelpContextOf(*table, UtlControlId(clicked)) && Engine().ShowContextMenu(point, clicked))
        ShowControlHelp(*table, helpFile, clicked, point);
    return true;
}

void UtlInstallContextHelp(QDialog *dialog, int dialogId, const QString &helpFile)
{
    // Qt hides a visible window when its flags change, so this call belongs before the dialog is
    // shown.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    dialog->installEventFilter(new ContextHelpFilter(dialog, dialogId, helpFile));
}
