#pragma once

#include "HVCoreUI/Notifications/SystemNotification.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <variant>

class SystemNotificationWindow;

// Heads-up notices: frameless, click-through windows at the bottom of the
// current screen that tell the user something without an alert. One
// notice shows at a time, for 3 seconds; the others wait in a queue behind
// it. Beside the queue stands one progress indicator (a spinner with an
// optional message) that stays until it is hidden. Each queued notice, and
// the progress indicator's message when it first shows, is told to
// assistive technologies. shared() is the program's centre. Main thread.
class SystemNotificationCenter final : public QObject
{
    Q_OBJECT

public:
    // The progress indicator's content.
    struct Progress final
    {
        std::optional<QString> message;
    };
    // What a window shows: a queued notice or the progress indicator.
    using Notification = std::variant<SystemNotification, Progress>;
    // The notice's identifier; the progress indicator's is
    // "HV_SYSTEM_PROGRESS".
    static QString identifier(const Notification& notification);

    // How long each queued notice shows.
    static constexpr int displayMilliseconds = 3000;

    static SystemNotificationCenter& shared();

    explicit SystemNotificationCenter(QObject* parent = nullptr);
    // Closes the windows it shows.
    ~SystemNotificationCenter() override;

    // Queues the notice. One with the identifier of a notice that waits
    // takes its place in line; one with the identifier of the notice on
    // screen ends that at once and shows next, before those that wait.
    void showNotification(const SystemNotification& notification);
    // A confirmation of the message, under an identifier of its own, so
    // confirmations never replace each other.
    void showConfirmation(const QString& message);

    // Shows the progress indicator, or changes the message of the one shown
    // (a spinner alone without a message).
    void showProgressIndicator(const std::optional<QString>& message);
    // Hides the progress indicator; nothing when none shows.
    void hideProgressIndicator();

    // Ends the notice on screen and shows the next one: what the 3-second
    // timer does. Nothing when none shows.
    void hideCurrentNotification();

    // The notice on screen first, then those that wait.
    const QList<Notification>& queue() const { return m_queue; }
    const std::optional<Notification>& currentNotification() const { return m_currentNotification; }
    SystemNotificationWindow* currentWindow() const;
    SystemNotificationWindow* progressWindow() const;
    // The timer that ends the notice on screen.
    const QTimer& timer() const { return m_timer; }

private:
    void showNextNotification();

    QPointer<SystemNotificationWindow> m_currentWindow;
    std::optional<Notification> m_currentNotification;
    QPointer<SystemNotificationWindow> m_progressWindow;
    QList<Notification> m_queue;
    QTimer m_timer;
};
