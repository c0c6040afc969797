/*
 * Turns today's reminder rows into a short text, sends it to the session bus's notification
 * service and reduces the service's signals to one answer. ServiceAvailable comes first, since it
 * fills the capabilities that decide markup and actions; Show then stores the id by which the
 * signal slots recognise their notification. The slots and Interrupt both end in Finish, which
 * records the answer and wakes WaitForAnswer. The answer is never reset, so an object serves one
 * notification.
 */
#include "ReminderNotification.h"

#include "DesktopIdentity.h"

#include "zizoridev/list/ReminderRowModel.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

QDBusInterface NotificationsInterface()
{
    return QDBusInterface(Service, Path, Interface, QDBusConnection::sessionBus());
}

} // namespace

NotificationText TodaysNotificationText(const ReminderRowModel &rows, bool bodyMarkup)
{
    const int count = rows.Count();
    NotificationText text;
    text.summary
        = count == 1 ? QStringLiteral("1 reminder today") : QStringLiteral("%1 reminders today").arg(count);
    QStringList lines;
    for (int i = 0; i < count && i < kNotificationRows; ++i) {
        const QString row = QString::fromStdString(rows.TextAt(i));
        lines << (bodyMarkup ? row.toHtmlEscaped() : row);
    }
    // With 6 rows, four are listed and the last line reads "and 2 more"; with exactly 4 there is
    // no such line.
    if (count > kNotificationRows)
        lines << QStringLiteral("and %1 more").arg(count - kNotificationRows);
    text.body = lines.join(QLatin1Char('\n'));
    return text;
}

ReminderNotification::ReminderNotification(QObject *parent)
    : QObject(parent)
{
    // Subscribed before anything is sent, so that a quick answer finds the slots already
    // connected.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
        SLOT(OnActionInvoked(uint, QString)));
    bus.connect(
        Service, Path, Interface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

bool ReminderNotification::ServiceAvailable()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    QDBusInterface notifications = NotificationsInterface();
    const QDBusReply<QStringList> capabilities = notifications.call(QStringLiteral("GetCapabilities"));
    if (!capabilities.isValid())
        return false;
    m_capabilities = capabilities.value();
    return true;
}

bool ReminderNotification::Show(const NotificationText &text, bool withActions)
{
    QStringList actions;
    if (withActions) {
        // The list alternates key and label; the keys are what OnActionInvoked compares.
        actions << QStringLiteral("default") << QStringLiteral("Show") << QStringLiteral("show")
                << QStringLiteral("Show") << QStringLiteral("dismiss") << QStringLiteral("Dismiss");
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(desktop::kAppId));
    hints.insert(QStringLiteral("category"), QStringLiteral("reminder"));
    QDBusInterface notifications = NotificationsInterface();
    // The explicit uint and int give the arguments the D-Bus types Notify expects. The 0 replaces
    // no earlier notification, and -1 leaves the expiry to the server.
    const QDBusReply<uint> id
        = notifications.call(QStringLiteral("Notify"), QString::fromLatin1(desktop::kAppName), uint(0),
            QString::fromLatin1(desktop::kIconName), text.summary, text.body, actions, hints, int(-1));
    if (!id.isValid())
        return false;
    m_id = id.value();
    return true;
}

ReminderNotification::Answer ReminderNotification::WaitForAnswer()
{
    // An answer that came before the wait has no loop to quit, so entering one now could block for
    // good.
    if (!m_answer) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    // A notification answered with an action may stay on screen (or in the server's list).
    if (m_id && !m_closedByServer)
        NotificationsInterface().call(QStringLiteral("CloseNotification"), *m_id);
    // A loop ended without Finish, as when the application quits, counts as dismissed.
    return m_answer.value_or(Answer::Dismissed);
}

void ReminderNotification::Interrupt(Answer answer) { Finish(answer); }

void ReminderNotification::OnActionInvoked(uint id, const QString &action)
{
    // The service's signals may concern other programs' notifications too.
    if (!m_id || id != *m_id)
        return;
    if (action == QLatin1String("default") || action == QLatin1String("show"))
        Finish(Answer::Show);
    else if (action == QLatin1String("dismiss"))
        Finish(Answer::Dismissed);
}

void ReminderNotification::OnClosed(uint id, uint)
{
    if (!m_id || id != *m_id)
        return;
    m_closedByServer = true;
    Finish(Answer::Dismissed);
}

void ReminderNotification::Finish(Answer answer)
{
    // The first answer stands: a close signal following "show" must not turn it into Dismissed.
    if (m_answer)
        return;
    m_answer = answer;
    if (m_loop != nullptr)
        m_loop->quit();
}
