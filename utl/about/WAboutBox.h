#pragma once

#include "utl/about/AboutParams.h"
#include "utl/about/WTextScrollCtrl.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class WBoxID;

// The maker's about box: the picture with scrolling credits, the product name in the caption, a
// version and copyright line, a build line, and buttons for the System Info dialog and the
// copyright and licence notices. A double-click on the picture switches to the box file's credits;
// "+" and "-" change the scrolling speed.
class WAboutBox : public QDialog {
public:
    static constexpr int DialogId = 20517;
    static constexpr int CloseId = 1;
    static constexpr int PictureFrameId = 1001;
    static constexpr int VersionLineId = 1002;
    static constexpr int SystemInfoId = 1010;
    static constexpr int BuildLineId = 1013;
    static constexpr int CopyrightId = 1014;
    static constexpr int LicenseId = 1015;

    explicit WAboutBox(QWidget *parent = nullptr);
    ~WAboutBox() override;

    // The caller keeps `params` alive while the box runs.
    void SetParams(const AboutParams *params) { m_params = params; }
    // Loads the box's product box file record; the default finds the box file beside the program.
    using BoxFileLoader = std::function<void(WBoxID &)>;
    void SetBoxFileLoader(BoxFileLoader loader) { m_loadBoxFile = std::move(loader); }

    // Fills the box; false, and the box ends with 0, when no parameters were given.
    bool OnInitDialog();
    // OnInitDialog, then the modal run.
    int DoModal();

    virtual void OnSystemInfo();
    virtual void OnCopyright();
    virtual void OnLicense();
    // The box file's credits when it was read, else none.
    virtual std::optional<QString> GetAlternateText();
    // Switches between the normal and the alternate text.
    virtual void ToggleText();

    WTextScrollCtrl &Picture() { return m_picture; }
    QPushButton *Button(int id) const;
    QLabel *Line(int id) const;
    bool ShowingAlternate() const { return m_showingAlternate; }
    bool SwitchEnabled() const { return m_switchEnabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Runs a child dialog with the credits standing still.
    template <typename Run> void WithScrollingStopped(Run run);
    void RearrangeAroundPicture(const QRect &originalFrame, SizeChange change);

    bool BoxFileLoaded() const;

    const AboutParams *m_params = nullptr;
    BoxFileLoader m_loadBoxFile;
    std::unique_ptr<WBoxID> m_boxId; // created with the box, deleted with it
    WTextScrollCtrl m_picture;
    QString m_versionTemplate;
    bool m_showingAlternate = false;
    bool m_switchEnabled = false;
};
