/*
 * Runs a private dbus-daemon and, on it, a mock notification server, both as child processes. The
 * bus object starts the daemon, reads its address and opens a named Qt connection; the server
 * object is started with that address and is then queried and steered over the same connection.
 * Failures are kept as error text instead of thrown, so a test should check IsRunning first. The
 * server holds a reference to the bus, which must outlive it.
 */
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QUuid>

#include <thread>

namespace zztest {

namespace {

    using namespace std::chrono_literals;

    const QString NotificationsName = QStringLiteral("org.freedesktop.Notifications");
    const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

    // Asks politely first and kills only after three seconds, so a stuck child can delay the test
    // by about six seconds at most.
    void StopProcess(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    // --nofork keeps the daemon as this QProcess's own child, so that StopProcess reaches it;
    // --print-address=1 writes the address to standard output, which is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
    if (!m_daemon.waitForStarted(5000)) {
        m_error = "dbus-daemon did not start (scripts/install-deps.sh --tests installs dbus)";
        return;
    }
    QByteArray line;
    const auto end = std::chrono::steady_clock::now() + 5s;
    // The address may arrive in pieces, so output is gathered until a newline shows that the line
    // is complete.
    while (!line.contains('\n') && std::chrono::steady_clock::now() < end) {
        m_daemon.waitForReadyRead(100);
        line += m_daemon.readAllStandardOutput();
    }
    if (!line.contains('\n')) {
        m_error = "dbus-daemon printed no address";
        return;
    }
    m_address = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());
    // Qt keeps connections by name for the whole process; a fresh UUID lets several buses exist
    // without sharing one.
    m_connectionName = QStringLiteral("zztest-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDBusConnection::connectToBus(m_address, m_connectionName).isConnected()) {
        // The message needs the address, so it is built before the address is cleared. Clearing it
        // is what makes IsRunning false.
        m_error = "cannot connect to the private bus at " + m_address.toStdString();
        m_address.clear();
    }
}

PrivateSessionBus::~PrivateSessionBus()
{
    // The name is empty if the constructor gave up early. Otherwise the connection is closed while
    // the daemon is still there.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    StopProcess(m_daemon);
}

QDBusConnection PrivateSessionBus::Connection() const { return QDBusConnection(m_connectionName); }

bool PrivateSessionBus::HasName(const QString &name) const
{
    QDBusConnectionInterface *bus = Connection().interface();
    // A failed query gives false as well, the default value of the reply.
    return bus != nullptr && bus->isServiceRegistered(name).value();
}

bool PrivateSessionBus::WaitForName(const QString &name, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The name is looked up before the clock, so even a zero timeout checks once.
    while (!HasName(name)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

FakeNotificationServer::FakeNotificationServer(const PrivateSessionBus &bus, const std::string &capabilities)
    : m_bus(bus)
{
    // A copy of the test's environment with the bus address replaced; the test's own variables
    // stay unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own Python, which has the python3-dbusmock package.
    const QString parameters
        = QStringLiteral(R"({"capabilities": "%1"})").arg(QString::fromStdString(capabilities));
    m_server.start(QStringLiteral("/usr/bin/python3"),
        { "-m", "dbusmock", "--template", "notification_daemon", "-p", parameters });
    // A started process is not yet a usable server: it must also own the notification name on the
    // bus, which may take up to ten seconds more.
    if (!m_server.waitForStarted(5000) || !bus.WaitForName(NotificationsName, 10s)) {
        m_error = "python3-dbusmock's notification server did not start (scripts/install-deps.sh --tests "
                  "installs python3-dbusmock)";
        return;
    }
    m_running = true;
}

FakeNotificationServer::~FakeNotificationServer() { StopProcess(m_server); }

std::vector<QVariantList> FakeNotificationServer::Calls(const QString &method) const
{
    QDBusInterface mock(NotificationsName, NotificationsPath, QStringLiteral("org.freedesktop.DBus.Mock"),
        m_bus.Connection());
    const QDBusMessage reply = mock.call(QStringLiteral("GetMethodCalls"), method);
    std::vector<QVariantList> calls;
    // An error reply gives an empty list too, so callers can't tell it from a method that was not
    // called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument array = reply.arguments().front().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        // Each record is a timestamp followed by the arguments. The timestamp has to be read to
        // get to them, and is then dropped.
        quint64 timestamp = 0;
        QVariantList arguments;
        array.beginStructure();
        array >> timestamp >> arguments;
        array.endStructure();
        calls.push_back(arguments);
    }
    array.endArray();
    return calls;
}

std::vector<QVariantList> FakeNotificationServer::WaitForCalls(
    const QString &method, std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::vector<QVariantList> calls = Calls(method);
    // On timeout the calls seen so far are returned, and there may also be more than count, so
    // callers must check the size before indexing.
    while (calls.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        calls = Calls(method);
    }
    return calls;
}

void FakeNotificationServer::EmitSignal(
    const QString &name, const QString &signature, const QVariantList &arguments) const
{
    QDBusInterface mock(NotificationsName, NotificationsPath, QStringLiteral("org.freedesktop.DBus.Mock"),
        m_bus.Connection());
    // The mock sends the signal itself, so it comes from the owner of the notification name.
    mock.call(QStringLiteral("EmitSignal"), NotificationsName, name, signature, arguments);
}

} // namespace zztest
