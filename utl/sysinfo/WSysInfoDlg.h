#pragma once

#include "utl/sysinfo/SysInfoCategory.h"
#include "utl/sysinfo/SysInfoFactSource.h"
#include "utl/sysinfo/SysInfoList.h"

#include <QDialog>
#include <QEvent>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TabbedTextDelegate;

// The parameter pair the System Info dialog is opened with; the about box passes (1, 0). The
// second value goes to the owner in the opening notification; the first is not used.
struct SysInfoParam {
    int first = 0;
    int second = 0;
};

// Sent to the owner when the System Info dialog opens (value: the parameter's second value) and
// when it closes (value 0). An owner that does not handle it ignores it.
class SysInfoNotifyEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(20624);

    SysInfoNotifyEvent(QWidget *dialog, int value)
        : QEvent(EventType)
        , m_dialog(dialog)
        , m_value(value)
    {
    }
    QWidget *Dialog() const { return m_dialog; }
    int Value() const { return m_value; }

private:
    QWidget *m_dialog;
    int m_value;
};

// Dialog 20576, "System Info": facts about the computer, one category at a time, and "&Save..."
// to write every category into "sysinfo.txt" in the maker's configuration folder.
class WSysInfoDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int DialogId = 20576;
    static constexpr int CloseId = 8;
    static constexpr int CategoryId = 100;
    static constexpr int ListId = 101;
    static constexpr int SaveId = 102;

    // source: where the facts come from (the running system when none is given).
    explicit WSysInfoDlg(QWidget *owner, const SysInfoParam &param,
        std::unique_ptr<sysinfo::SysInfoFactSource> source = nullptr);
    ~WSysInfoDlg() override;

    // Shows a message owned by the dialog (caption, text); tests replace the message box.
    using MessageFunction = std::function<void(QWidget *owner, const QString &caption, const QString &text)>;
    void SetMessageFunction(MessageFunction show) { m_showMessage = std::move(show); }

    // The lines of the category shown, in list order.
    const std::vector<std::string> &Lines() const { return m_lines.Lines(); }
    // The horizontal extent set for the category shown, in pixels.
    int Extent() const { return m_extent; }
    sysinfo::Category CurrentCategory() const;

    // Writes every category into "sysinfo.txt" in the configuration folder and says so.
    void Save();

    // Ends the dialog with result 0, whatever ended it, telling the owner once.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillList();
    void SelectCategory(int index);
    void SendNotification(int value);

    SysInfoParam m_param;
    std::unique_ptr<sysinfo::SysInfoFactSource> m_source;
    QLabel *m_prompt;
    QComboBox *m_category;
    QListWidget *m_list;
    QPushButton *m_close;
    QPushButton *m_save;
    TabbedTextDelegate *m_delegate;
    sysinfo::SysInfoList m_lines;
    int m_extent = 0;
    bool m_placed = false;
    bool m_closed = false;
    MessageFunction m_showMessage;
};

// Runs the System Info dialog modally over owner with the parameter pair; the result is always 0.
int UtlSysInfoDialog(QWidget *owner, const SysInfoParam &param);
