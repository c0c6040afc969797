#pragma once

#include <QObject>

// One reminders run per desktop session: the run that shows something owns the program's name
// on the session bus, and a later start asks it to come forward instead of showing a second
// window (so that one process only writes the settings file). Without a session bus every start
// runs on its own, as it always has.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zizoridev.Zizoridev")
public:
    enum class Claim {
        Owned, //!< this run owns the name and answers Raise
        AnotherRuns, //!< another run owns it
        NoBus, //!< no session bus: nothing to coordinate with
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim ClaimName();
    // Asks the run that owns the name to raise its window; false when it did not answer.
    static bool RaiseOther();

public slots:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Raise();

signals:
    void RaiseRequested();

private:
    bool m_owned = false;
};
