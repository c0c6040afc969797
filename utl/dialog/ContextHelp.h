#pragma once

#include "help/HelpTopic.h"

#include <QPoint>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The help engine as the dialogs' context help uses it: the text of a topic of the help file, a
// pop-up that shows it, and the small "What's This?" menu of a right click. The default reads
// the help file at every request (it may change while the program runs), shows the pop-up with
// QWhatsThis::showText and the menu with QMenu; tests put in one that records.
class HelpEngine {
public:
    virtual ~HelpEngine() = default;

    // The topic as pop-up text; when the file or the topic cannot be had, a sentence that says so.
    virtual QString TopicText(const QString &helpFile, HelpContext context);
    virtual void ShowPopup(const QPoint &globalPos, const QString &text, QWidget *control);
    // Shows the menu with its one entry "What's This?"; true when the user chose it.
    virtual bool ShowContextMenu(const QPoint &globalPos, QWidget *control);
};

// The engine the functions below use; nullptr puts the default back. The caller keeps ownership.
void UtlSetHelpEngine(HelpEngine *engine);

// The pop-up text of a control that its dialog's help table does not list.
QString UtlNoTopicText();

// A help request (F1, or a click in "What's This?" mode) on `control` of dialog `dialogId`: false
// when the dialog has no help table (the request is not handled); otherwise the pop-up for the
// control's topic at `globalPos`, and true.
bool UtlHelpRequest(const QString &helpFile, QWidget *control, const QPoint &globalPos, int dialogId);

// A context-menu request (a right click at `screenPos`, or the menu key: nullopt) on `clicked`
// of dialog `dialogId`. A keyboard request stands for a click one pixel inside the top-left
// corner of `clicked`. A point outside `clicked` (its right and bottom edges excluded) is not
// handled: false. Otherwise, when the dialog has a help table that lists the control, the
// "What's This?" menu (and the pop-up when it is chosen); true, with or without a table.
bool UtlContextHelp(const QString &helpFile, QWidget *clicked, std::optional<QPoint> screenPos, int dialogId);

// Routes a dialog's help requests to the two functions above: F1 (help on the focused
// control, its pop-up below the control's top-left corner), Shift+F1 and the caption's "?"
// button ("What's This?" mode: the next click asks for the clicked control's help), and right
// clicks or the menu key on controls that have no menu of their own (a text box keeps its own
// copy menu). The dialog also gets the caption's "?" button where the window manager shows one.
void UtlInstallContextHelp(QDialog *dialog, int dialogId, const QString &helpFile);
