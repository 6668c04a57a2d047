#pragma once

#include "TalvoKit/Conversion/ConversionStateObserver.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the application does when every conversion of the queue is done, and
// what it says when one conversion changes state.
namespace AllDoneActions {

// The title of the notification, and its identifier (a later one replaces
// an earlier one still shown).
inline const QString notificationIdentifier = QStringLiteral("com.halvard.Talvo.all.done");

// Posts "All conversions are done!" (the desktop's notification server, else
// the heads-up notice), then, as the application's settings say: plays the
// "Finished" sound, asks for the user's attention to the window for a
// moment, asks the system to suspend, and quits one second later through
// the application's usual quit path. Each setting is read as its step
// comes. Never fails: a missing sound device, notification server or login
// manager is logged.
//
// While a conversion of the queue has failed, nothing that would take the
// failure off the screen happens: no quit and no suspend; the notice's body
// says how many failed and what was not done.
void perform(QWidget* window, qint64 numberOfFailedConversions = 0);

// That body: empty without a failure or with nothing left undone.
QString failureNotice(qint64 numberOfFailedConversions, bool keptFromQuitting, bool keptFromSleeping);

// "Conversion of clip.mp4 has started." (running), "… has finished." or
// "… has failed." (finished, by its error), named after the first file of
// the conversion; nothing for the other states and for a conversion that
// was cancelled or is gone.
std::optional<QString> announcement(const ConversionStateNotice& notice);

// The ways out, replaceable (tests): the player of a named sound, the
// application's quit, the suspend request. Each setter hands back the one
// it replaces.
using SoundPlayer = std::function<void(const QString& name)>;
using Quit = std::function<void()>;
using Suspend = std::function<void()>;
SoundPlayer setSoundPlayer(SoundPlayer player);
Quit setQuit(Quit quit);
Suspend setSuspend(Suspend suspend);

// What perform() set going of the ways out: the quit a second later, the
// suspend request. Told once perform() has decided and acted, so that a
// caller (a test) knows at once that a quit will not come.
struct Outcome final
{
    bool quitScheduled = false;
    bool suspendRequested = false;
};
using OutcomeObserver = std::function<void(const Outcome& outcome)>;
// None by default; hands back the one it replaces.
OutcomeObserver setOutcomeObserver(OutcomeObserver observer);

// The standard ways: QSoundEffect over the application's WAV of the name
// (":/Talvo/Sounds/<name>.wav"); the delegate's quit path (the
// application's quit without one); logind's Suspend(false) on the login
// manager's bus.
void playSound(const QString& name);
void quitApplication();
void suspendComputer();

} // namespace AllDoneActions
