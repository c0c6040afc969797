#include "SessionEndWatcher.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write a byte: the rest runs in the event loop, as Qt's documentation on
// Unix signals advises. Process-wide, as the signal's disposition is.
int terminateSocket[2] = { -1, -1 };
struct sigaction previousAction { };

void OnSigterm(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminateSocket[0], &byte, sizeof byte);
}

} // namespace

SessionEndWatcher::SessionEndWatcher(QObject *parent)
    : QObject(parent)
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The session manager waits for the answer: record everything before returning.
        connect(application, &QGuiApplication::commitDataRequest, this, &SessionEndWatcher::SessionEnding,
            Qt::DirectConnection);
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminateSocket) != 0)
        return;
    m_notifier = new QSocketNotifier(terminateSocket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::OnTerminateSignal);
    struct sigaction action { };
    action.sa_handler = OnSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousAction);
}

SessionEndWatcher::~SessionEndWatcher()
{
    if (m_notifier == nullptr)
        return;
    sigaction(SIGTERM, &previousAction, nullptr);
    delete m_notifier;
    for (int &fd : terminateSocket) {
        ::close(fd);
        fd = -1;
    }
}

void SessionEndWatcher::OnTerminateSignal()
{
    char bytes[16];
    while (::read(terminateSocket[1], bytes, sizeof bytes) > 0) { }
    emit SessionEnding();
}
