#pragma once

#include "ButtonTables.h"
#include "WindowFonts.h"
#include "reminder/TableDate.h"
#include "zizoridev/wording/WordingSources.h"

#include <QDialog>
#include <QFont>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ButtonFrame;
class DetailsLabel;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class ReminderListBox;
class ReminderRowModel;
class ReminderSession;
class WindowCommands;

// The reminders window (dialog template 102): today's date in its header, today's reminders in
// a list, the selected reminder's details, a "Don't remind me again" box for advance notices
// and the column of picture buttons. With nothing to remind of it ends during its own set-up
// and is never shown. It restores its size from "SizeRem" and stores it when it is closed with
// its close box or the Exit command; Escape ends it without storing anything.
class CZizoridevDlg : public QDialog {
    Q_OBJECT
public:
    // Fills the list for `today`; the default builds today's list from the family database.
    using ListBuilder = std::function<void(ReminderRowModel &rows, const TableDate &today)>;
    // Starts a program (its words, program first) detached; false when it could not start.
    using ProgramStarter = std::function<bool(const std::vector<std::string> &words)>;

    // The session gives the window its settings, dismissals, today, program folder and linked
    // names, and closes the database for the family-tree program; it outlives the window.
    // `fonts` are the window's own faces, measured here unless they are being measured already.
    explicit CZizoridevDlg(ReminderSession &session, QWidget *parent = nullptr, WindowFonts fonts = {});
    ~CZizoridevDlg() override;

    // Stand-ins for tests and previews; to be set before the window is set up.
    void SetColourDepth(int bitsPerPixel) { m_colourDepth = bitsPerPixel; }
    // Sources of a test's own replace the session's: its linked names then never touch the kept
    // readers.
    void SetWordingSources(WordingSources sources) { m_sources = std::move(sources); }
    void SetListBuilder(ListBuilder builder) { m_listBuilder = std::move(builder); }
    // The default starts programs as the family's platform would (ProgramLauncher).
    void SetProgramStarter(ProgramStarter starter) { m_programStarter = std::move(starter); }

    // Sets the window up and runs it until it ends; a window that ended during its set-up is
    // never shown. Returns the dialog's result.
    int DoModal();

    // Creates the window's menu and buttons, fills today's list and restores the placement.
    // Returns true (the focus goes to the first control). When the list is empty the dialog has
    // ended with OK and EndedAtSetUp() is true.
    bool OnInitDialog();
    bool EndedAtSetUp() const noexcept { return m_bEndedAtSetUp; }

    // The one entry point of the window's commands (10082 to 10086).
    void OnCommand(int commandId);
    // The About entry of the window's menu.
    void OnAboutCommand();
    // What the close box and the Exit command do before the window ends: record a ticked
    // "Don't remind me again" for its row and store the window's placement in "SizeRem".
    void RunClosingSteps();

    ReminderListBox *ListBox() const noexcept { return m_listBox; }
    DetailsLabel *Details() const noexcept { return m_details; }
    QCheckBox *DontRemindBox() const noexcept { return m_dontRemindBox; }
    ::ButtonFrame *ButtonColumn() const noexcept { return m_buttonFrame; }
    QAction *AboutAction() const noexcept { return m_aboutAction; }
    const ButtonSet &Buttons() const noexcept { return m_buttonSet; }
    int CurSel() const noexcept { return m_nCurSel; }
    // The header line, "Today is ..." with the day's name and date.
    QString HeaderText() const;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateControls();
    void SetUpBackground();
    void OnFirstPaint();
    void LayOutControls();
    void OnSelChange();
    // Turns a ticked "Don't remind me again" into a record for the row in m_nCurSel and clears
    // the tick.
    void RecordTick();
    void ShowWindowMenu(const QPoint &globalPosition);
    QPoint MenuPlaceForKeyboard() const;
    void ShowSelectionDetails();
    WindowCommands &Commands();

    ReminderSession &m_session;
    TableDate m_today;
    WordingSources m_sources;
    ListBuilder m_listBuilder;
    ProgramStarter m_programStarter;
    std::unique_ptr<WindowCommands> m_commands;
    std::optional<int> m_colourDepth;

    // Controls, in the order the window keeps them.
    DetailsLabel *m_details = nullptr; // 5011
    QFrame *m_programNamePlace = nullptr; // 5014
    QFrame *m_columnRule = nullptr;
    QLabel *m_detailsCaption = nullptr; // 5009
    QLabel *m_listCaption = nullptr; // 5008
    QFrame *m_buttonsRule = nullptr; // 5006
    QFrame *m_headerRule = nullptr; // 5007
    QLabel *m_instructions = nullptr; // 5003
    QCheckBox *m_dontRemindBox = nullptr; // 5005
    QFrame *m_buttonFramePlace = nullptr; // 5000
    ReminderListBox *m_listBox = nullptr; // 5002
    QFrame *m_headerPlace = nullptr; // 5001
    QPushButton *m_hiddenDefault = nullptr; // 5015

    int m_bDontRemind = 0;
    QIcon m_hIcon;
    ::ButtonFrame *m_buttonFrame = nullptr;
    ButtonSet m_buttonSet {};
    WindowFonts m_fonts;
    QFont m_smallHeaderFont;
    QFont m_largeHeaderFont;
    int m_nCurSel = -1;
    QAction *m_aboutAction = nullptr;

    bool m_bFirstPaintDone = false;
    bool m_bIconSet = false; // set after the first laid-out frame
    // Whether "SizeRem" gave the window its placement; only the default size loses the first
    // paint's 2 pixels, so that a stored placement comes back unchanged at every start.
    bool m_bPlacementRestored = false;
    bool m_bEndedAtSetUp = false;
    bool m_bEnding = false;
};
