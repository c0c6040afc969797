#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QEventLoop;
class ReminderRowModel;

// What the notification of today's reminders says: "3 reminders today" and the first rows.
struct NotificationText {
    QString summary;
    QString body;
};
// The first kNotificationRows rows, one a line, and how many more there are. With markup, the rows'
// own "<" and "&" are escaped, since a title is whatever the family database holds.
inline constexpr int kNotificationRows = 4;
NotificationText TodaysNotificationText(const ReminderRowModel &rows, bool bodyMarkup);

// One notification through the desktop's notification service (the freedesktop Notifications
// interface on the session bus), and the user's answer to it.
class ReminderNotification : public QObject {
    Q_OBJECT
public:
    enum class Answer {
        Show, //!< the default action or "Show": open the reminders window
        Dismissed, //!< "Dismiss", or the notification was closed or expired
        Replaced, //!< another start asked for the window meanwhile (see Interrupt)
    };

    explicit ReminderNotification(QObject *parent = nullptr);

    // Whether a notification service answers on the session bus (one is started on demand when
    // the bus can activate it). Fills in what the service can do.
    bool ServiceAvailable();
    bool HasActions() const noexcept { return m_capabilities.contains(QStringLiteral("actions")); }
    bool HasBodyMarkup() const noexcept { return m_capabilities.contains(QStringLiteral("body-markup")); }

    // Shows the notification; with `withActions`, "Show" and "Dismiss" and the default action.
    // False when the service refused it.
    bool Show(const NotificationText &text, bool withActions);
    // Waits in the event loop for the user's answer, and closes the notification when it
    // stays open after that answer.
    Answer WaitForAnswer();
    // Ends the wait with `answer` (another start asks for the window).
    void Interrupt(Answer answer);

private slots:
    void OnActionInvoked(uint id, const QString &action);
    void OnClosed(uint id, uint reason);

private:
    void Finish(Answer answer);

    QStringList m_capabilities;
    std::optional<uint> m_id;
    std::optional<Answer> m_answer;
    bool m_closedByServer = false;
    QEventLoop *m_loop = nullptr;
};
