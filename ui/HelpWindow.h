#pragma once

#include "help/HelpFile.h"

#include <QTextBrowser>
#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// The help window's text browser: "help:NUMBER" addresses are the topics of the help file;
// anything it cannot show becomes a page with the reason.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget *parent = nullptr);
    void SetHelpFile(const HelpFile *file) { m_file = file; }
    QVariant loadResource(int type, const QUrl &name) override;

private:
    const HelpFile *m_file = nullptr;
};

// The program's help window: the topic list (contents) on the left, the topic on the right, with
// Back, Forward, Contents and a find box. It is its own top-level window, owned by the window
// that opened it, and stays open beside it.
class HelpWindow : public QWidget {
    // Q_OBJECT: its owner finds it among its children by its class.
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // (Re)reads the help file and shows the topic `context`; a missing file, a file in another
    // format or a missing topic shows a page that says so.
    void Open(const std::string &helpPath, HelpContext context);
    void ShowTopic(HelpContext context);

    const HelpFile &File() const noexcept { return m_file; }
    HelpBrowser *Browser() const noexcept { return m_browser; }
    QListWidget *Contents() const noexcept { return m_contents; }
    QLineEdit *FindBox() const noexcept { return m_find; }
    // Finds the find box's text from the cursor on (backward: before it), wrapping round once.
    bool FindNext(bool backward = false);

    QSize sizeHint() const override { return { 760, 520 }; }

private:
    void FillContents();
    void SourceChanged(const QUrl &source);

    HelpFile m_file;
    HelpBrowser *m_browser;
    QListWidget *m_contents;
    QLineEdit *m_find;
    QLabel *m_findResult;
    QToolButton *m_back;
    QToolButton *m_forward;
};

// Opens the help window of `owner` (made on first use, one per owner) at topic `context`, and
// brings it to the front.
HelpWindow *ShowHelpWindow(QWidget *owner, const std::string &helpPath, HelpContext context);
