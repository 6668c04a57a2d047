#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// What a user notification says: the title (the server's summary) and the
// lines under it.
struct UserNotificationContent final
{
    QString title;
    QString subtitle;
    QString body;
};

// A notification to deliver at once. A later request with the same
// identifier replaces the notification shown for the earlier one.
struct UserNotificationRequest final
{
    QString identifier;
    UserNotificationContent content;
};

// The desktop's user notifications: the notification server
// (org.freedesktop.Notifications) on the session bus (HV::SessionBus). The
// user has allowed notifications when a server answers there. One center,
// current(), keeps for each request identifier the number the server gave
// its notification, so that the next request with that identifier replaces
// it. Main thread; nothing here blocks.
class UserNotificationCenter final : public QObject
{
    Q_OBJECT

public:
    static UserNotificationCenter& current();

    explicit UserNotificationCenter(QObject* parent = nullptr);

    // Runs once, on the main thread: true when the server took the
    // notification, false when no server answers or it refused it.
    using Completion = std::function<void(bool delivered)>;

    // Asks the server what it can show (whether it answers, and whether it
    // reads markup in the lines under the title), then hands it the
    // notification. The title is shown as plain text, the subtitle and the
    // body, joined by a line break, as the body; where the server reads
    // markup they are escaped, so they show as written.
    void add(const UserNotificationRequest& request, Completion completion = {});

    // The server's number of the notification last delivered under the
    // identifier; 0 when there is none.
    quint32 notificationID(const QString& identifier) const { return m_ids.value(identifier); }

private:
    void notify(const UserNotificationRequest& request, bool readsMarkup, Completion completion);

    QHash<QString, quint32> m_ids;
};
