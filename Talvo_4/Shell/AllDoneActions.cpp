/*
 * Carries out what the settings ask for once the queue is done, and words the message for a single
 * conversion's change of state. perform() works out whether a failure holds back the quit and the
 * suspend, posts the notification with failureNotice() as its body, then runs the remaining steps
 * through replaceable hooks. The hooks are process-wide, start out as the standard functions at
 * the end (the observer starts empty), and are looked up at the moment of use. Suspending is
 * requested within the call, while quitting waits on a timer and so needs a running event loop.
 */
#include "Talvo_4/Shell/AllDoneActions.h"

#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/AppDelegate.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionError.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Notifications/UserNotificationCenter+CustomNotification.h"
#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/PowerAssertion.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace AllDoneActions {

namespace {

// Returned by reference, so that the setter below can replace the stored function in place; the
// three accessors that follow work alike.
SoundPlayer& soundPlayer()
{
    static SoundPlayer player = playSound;
    return player;
}

Quit& quitter()
{
    static Quit quit = quitApplication;
    return quit;
}

Suspend& suspender()
{
    static Suspend suspend = suspendComputer;
    return suspend;
}

OutcomeObserver& outcomeObserver()
{
    static OutcomeObserver observer;
    return observer;
}

QString text(const char* key, const QVariantList& arguments = {})
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

} // namespace

// Handing the returned function back to the setter restores the earlier state. An empty function
// switches the step off, as perform() tests a hook before calling it.
SoundPlayer setSoundPlayer(SoundPlayer player)
{
    return std::exchange(soundPlayer(), std::move(player));
}

Quit setQuit(Quit quit)
{
    return std::exchange(quitter(), std::move(quit));
}

Suspend setSuspend(Suspend suspend)
{
    return std::exchange(suspender(), std::move(suspend));
}

OutcomeObserver setOutcomeObserver(OutcomeObserver observer)
{
    return std::exchange(outcomeObserver(), std::move(observer));
}

QString failureNotice(qint64 numberOfFailedConversions, bool keptFromQuitting, bool keptFromSleeping)
{
    // A count of zero or less gives an empty body, and so does a failure that held nothing back.
    if (numberOfFailedConversions <= 0 || (!keptFromQuitting && !keptFromSleeping))
        return {};
    const char* consequence = keptFromQuitting && keptFromSleeping
                                  ? "Talvo did not quit or put the computer to sleep, so that you can see why."
                              : keptFromQuitting ? "Talvo did not quit, so that you can see why."
                                                 : "The computer was not put to sleep, so that you can see why.";
    // With 2 failures and only the quit held back, this gives "2 conversions failed. Talvo did not
    // quit, so that you can see why."
    return text("%li conversions failed.", {numberOfFailedConversions}) + QLatin1Char(' ') + text(consequence);
}

void perform(QWidget* window, qint64 numberOfFailedConversions)
{
    const TalvoSettings settings = TalvoSettings::application();
    // A failure stays on screen: the ways that end the session wait for the
    // user instead.
    const bool failed = numberOfFailedConversions > 0;
    // Each flag needs both a failure and its setting, so the notice never mentions a step the user
    // had not turned on.
    const bool keptFromQuitting = failed && settings.quitWhenDone();
    const bool keptFromSleeping = failed && settings.putComputerToSleepWhenDone();
    HV::addUserNotification(
        UserNotificationRequest{notificationIdentifier,
                                {text("All conversions are done!"), {},
                                 failureNotice(numberOfFailedConversions, keptFromQuitting, keptFromSleeping)}},
        true);
    if (settings.playSoundWhenDone() && soundPlayer())
        soundPlayer()(QStringLiteral("Finished"));
    // A moment's attention, not until the window is activated.
    if (settings.bounceDockIconWhenDone() && window)
        QApplication::alert(window->window(), 1500);
    if (keptFromQuitting || keptFromSleeping)
        HVLog(QStringLiteral("%1 conversion(s) failed: not quitting or suspending.").arg(numberOfFailedConversions));
    Outcome outcome;
    if (settings.quitWhenDone() && !keptFromQuitting) {
        outcome.quitScheduled = true;
        HVLog("Will be terminating in 1 second.");
        // The hook is fetched when the timer fires, so one replaced within that second is the one
        // called. The lambda captures nothing, which lets the window go away in the meantime.
        QTimer::singleShot(1000, qApp, [] {
            HVLog("Asking the application to terminate.");
            if (quitter())
                quitter()();
        });
    }
    if (settings.putComputerToSleepWhenDone() && !keptFromSleeping && suspender()) {
        outcome.suspendRequested = true;
        suspender()();
    }
    // Runs before perform() returns, and so ahead of the timer's quit.
    if (outcomeObserver())
        outcomeObserver()(outcome);
}

std::optional<QString> announcement(const ConversionStateNotice& notice)
{
    const Conversion* conversion = notice.conversion.data();
    if (!conversion || conversion->isCancelled())
        return std::nullopt;
    const std::optional<ConversionError>& error = conversion->error();
    // A user's cancel can also show up as the conversion's error; without this test it would be
    // announced as failed.
    if (error && error->error() == Spawnery::ExecutionError::userCancelled)
        return std::nullopt;
    // Without files, or with a first URL that is not local, the name is empty and the sentence is
    // still returned.
    const QString name = conversion->files().isEmpty()
                             ? QString()
                             : QFileInfo(conversion->files().constFirst()->url().toLocalFile()).fileName();
    switch (notice.state) {
    case Conversion::State::running:
        return text("Conversion of %@ has started.", {name});
    case Conversion::State::finished:
        return error ? text("Conversion of %@ has failed.", {name}) : text("Conversion of %@ has finished.", {name});
    case Conversion::State::waitingToStart:
    case Conversion::State::updatingMetadata:
    case Conversion::State::paused:
        break;
    }
    return std::nullopt;
}

void playSound(const QString& name)
{
    // QFile takes the ":/" form, the player a URL: "Finished" becomes
    // ":/Talvo/Sounds/Finished.wav", then "qrc:/Talvo/Sounds/Finished.wav".
    const QString path = QStringLiteral(":/Talvo/Sounds/") + name + QStringLiteral(".wav");
    if (!QFile::exists(path)) {
        HVLog(QStringLiteral("No sound named ") + name);
        return;
    }
    // It plays on the default output, and plays nothing (with a log line of
    // the multimedia back end) where there is none.
    HV::SoundEffect::play(QUrl(QStringLiteral("qrc") + path));
}

void quitApplication()
{
    if (AppDelegate* delegate = AppDelegate::shared()) {
        // Asks first if a conversion became active again during the second's delay; does nothing
        // new if a quit is already under way.
        delegate->requestQuit(true);
        return;
    }
    QCoreApplication::quit();
}

void suspendComputer()
{
    QDBusConnection bus = PowerAssertion::loginBus();
    if (!bus.isConnected()) {
        HVLog("No login manager to suspend the computer.");
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Suspend"));
    // The argument of logind's Suspend is "interactive": false means that no authorization prompt
    // is to be shown.
    call << false;
    // The call does not block; after 5000 ms without an answer it ends as an error and is logged
    // below. The watcher outlives this function and deletes itself once finished.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<> reply = *finished;
        if (reply.isError())
            HVLog(QStringLiteral("The computer was not suspended: ") + reply.error().message());
        finished->deleteLater();
    });
}

} // namespace AllDoneActions
