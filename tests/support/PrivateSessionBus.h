#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zztest {

// A session bus of the test's own (dbus-daemon --session), so that what the program does on the
// bus neither reaches nor depends on the desktop the tests run in. A program joins it through
// DBUS_SESSION_BUS_ADDRESS=Address().
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    bool IsRunning() const { return !m_address.isEmpty(); }
    const std::string &Error() const { return m_error; }
    QString Address() const { return m_address; }
    // The test's own connection to the bus.
    QDBusConnection Connection() const;

    // Whether a name is owned on the bus, waiting up to `timeout` for it to appear.
    bool WaitForName(const QString &name, std::chrono::milliseconds timeout) const;
    bool HasName(const QString &name) const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    std::string m_error;
};

// python3-dbusmock's notification server on a private bus: it answers the freedesktop
// Notifications interface (with the capabilities given) and records every call.
class FakeNotificationServer {
public:
    FakeNotificationServer(const PrivateSessionBus &bus, const std::string &capabilities);
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer &) = delete;
    FakeNotificationServer &operator=(const FakeNotificationServer &) = delete;

    bool IsRunning() const { return m_running; }
    const std::string &Error() const { return m_error; }

    // The arguments of every call of the method so far, in order.
    std::vector<QVariantList> Calls(const QString &method) const;
    // Waits up to `timeout` for the method's `count`-th call.
    std::vector<QVariantList> WaitForCalls(
        const QString &method, std::size_t count, std::chrono::milliseconds timeout) const;
    // Sends a signal of the Notifications interface as the server would ("ActionInvoked" ...).
    void EmitSignal(const QString &name, const QString &signature, const QVariantList &arguments) const;

private:
    const PrivateSessionBus &m_bus;
    QProcess m_server;
    bool m_running = false;
    std::string m_error;
};

} // namespace zztest
