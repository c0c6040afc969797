#pragma once

#include <QObject>

class QSocketNotifier;

// Tells the window when the desktop session ends: the session manager's end-of-session request
// (QGuiApplication::commitDataRequest) or SIGTERM, which logout sends to what is left running.
// The signal arrives in the event loop, never inside the signal handler. One watcher at a time:
// the signal's disposition is process-wide, and the destructor gives it back.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject *parent = nullptr);
    ~SessionEndWatcher() override;

signals:
    void SessionEnding();

private:
    void OnTerminateSignal();

    QSocketNotifier *m_notifier = nullptr;
};
