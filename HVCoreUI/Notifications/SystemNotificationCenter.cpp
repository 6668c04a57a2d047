/*
 * Runs a line of notices on one single-shot timer, with the progress window kept apart from it.
 * While a notice is on screen it stays at the front of m_queue and m_currentNotification holds a
 * copy of it, so an empty queue means that no notice shows. A notice ends through
 * hideCurrentNotification, by the timer or by a call, which removes the front entry and presents
 * the next. Windows delete themselves on closing, hence the QPointers.
 */
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"

#include "HVCoreUI/Notifications/SystemNotificationWindow.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {

// Tells assistive technologies the message: the window's accessible name
// becomes the message, with a name change event for screen readers.
void announce(QWidget* window, const QString& message)
{
    window->setAccessibleName(message);
    QAccessibleEvent event(window, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

QString SystemNotificationCenter::identifier(const Notification& notification)
{
    if (const auto* notice = std::get_if<SystemNotification>(&notification))
        return notice->identifier;
    return QStringLiteral("HV_SYSTEM_PROGRESS");
}

SystemNotificationCenter& SystemNotificationCenter::shared()
{
    // The application object owns the centre as its parent, so the first call has to come once the
    // application exists.
    static SystemNotificationCenter* center = new SystemNotificationCenter(QCoreApplication::instance());
    return *center;
}

SystemNotificationCenter::SystemNotificationCenter(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may be off by 5 %, which is 150 ms of these 3000.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(displayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &SystemNotificationCenter::hideCurrentNotification);
}

SystemNotificationCenter::~SystemNotificationCenter()
{
    for (SystemNotificationWindow* window : {m_currentWindow.data(), m_progressWindow.data()}) {
        if (window != nullptr)
            window->close();
    }
}

SystemNotificationWindow* SystemNotificationCenter::currentWindow() const
{
    return m_currentWindow;
}

SystemNotificationWindow* SystemNotificationCenter::progressWindow() const
{
    return m_progressWindow;
}

void SystemNotificationCenter::showNotification(const SystemNotification& notification)
{
    const Notification entry = notification;
    const auto position = std::find_if(m_queue.cbegin(), m_queue.cend(), [&](const Notification& queued) {
        return identifier(queued) == notification.identifier;
    });
    // The front entry is the one on screen, so only a match behind it is swapped in place.
    if (position != m_queue.cend() && position != m_queue.cbegin()) {
        m_queue.replace(position - m_queue.cbegin(), entry);
        return;
    }
    if (m_currentNotification && identifier(*m_currentNotification) == notification.identifier) {
        // With A on screen and B waiting, a new A' makes the queue A, A', B. Hiding then removes
        // A, and A' shows for a full interval before B.
        m_queue.insert(1, entry);
        m_timer.stop();
        hideCurrentNotification();
        return;
    }
    m_queue.append(entry);
    if (m_queue.size() == 1)
        showNextNotification();
}

void SystemNotificationCenter::showConfirmation(const QString& message)
{
    showNotification(SystemNotification::confirmation(message, std::nullopt,
                                                      QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

void SystemNotificationCenter::showNextNotification()
{
    // The queue must not be empty here. The entry stays at the front until its notice ends.
    m_currentNotification = m_queue.constFirst();
    auto* window = new SystemNotificationWindow(*m_currentNotification);
    m_currentWindow = window;
    window->present();
    if (const auto* notice = std::get_if<SystemNotification>(&*m_currentNotification))
        announce(window, notice->message);
    // The timer starts even when present() found no screen, so the queue still moves on.
    m_timer.start();
}

void SystemNotificationCenter::hideCurrentNotification()
{
    // Without this check, a call while nothing shows would remove from an empty list.
    if (!m_currentNotification)
        return;
    m_timer.stop();
    if (m_currentWindow)
        m_currentWindow->dismiss();
    m_currentWindow.clear();
    m_currentNotification.reset();
    m_queue.removeFirst();
    if (!m_queue.isEmpty())
        showNextNotification();
}

void SystemNotificationCenter::showProgressIndicator(const std::optional<QString>& message)
{
    if (m_progressWindow) {
        m_progressWindow->updateMessage(message);
        return;
    }
    auto* window = new SystemNotificationWindow(Progress{message});
    m_progressWindow = window;
    window->present();
    if (message && !message->isEmpty())
        announce(window, *message);
}

void SystemNotificationCenter::hideProgressIndicator()
{
    if (m_progressWindow)
        m_progressWindow->dismiss();
    // A window that is still fading out is not used again: the next showProgressIndicator makes a
    // new one.
    m_progressWindow.clear();
}
