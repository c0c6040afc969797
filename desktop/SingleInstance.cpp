/*
 * Claims the program's name on the session bus and exports the object behind it, so that a later
 * start can call Raise on the run that holds the name. ClaimName sets m_owned only once object and
 * name are both registered, and the destructor gives them back only in that case. A Raise that
 * comes over the bus does no more than emit RaiseRequested.
 */
#include "SingleInstance.h"

#include "DesktopIdentity.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

const QString ObjectPath = QStringLiteral("/org/zizoridev/Zizoridev");
const QString InterfaceName = QStringLiteral("org.zizoridev.Zizoridev");

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    if (!m_owned)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(ObjectPath);
    bus.unregisterService(QString::fromLatin1(desktop::kAppId));
}

SingleInstance::Claim SingleInstance::ClaimName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::NoBus;
    // The object first, so that a start that sees the name can always reach it.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    if (!bus.registerService(QString::fromLatin1(desktop::kAppId))) {
        bus.unregisterObject(ObjectPath);
        // Registering can fail for other reasons than a taken name, so the bus is asked whether
        // somebody holds it; only then is there a run to raise.
        const bool taken = bus.interface() != nullptr
            && bus.interface()->isServiceRegistered(QString::fromLatin1(desktop::kAppId)).value();
        return taken ? Claim::AnotherRuns : Claim::NoBus;
    }
    m_owned = true;
    return Claim::Owned;
}

bool SingleInstance::RaiseOther()
{
    QDBusInterface other(
        QString::fromLatin1(desktop::kAppId), ObjectPath, InterfaceName, QDBusConnection::sessionBus());
    // Waits for the owner's reply; an error or a timeout makes the reply invalid.
    const QDBusReply<void> reply = other.call(QStringLiteral("Raise"));
    return reply.isValid();
}

void SingleInstance::Raise() { emit RaiseRequested(); }
