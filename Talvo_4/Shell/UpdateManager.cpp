/*
 * Looks for a newer Talvo once after start-up, if the setting allows it, and whenever
 * checkForUpdates() is called. Both ways run check(), and its userInitiated flag decides how much
 * is said: an automatic check raises an alert only for an available update, while a requested one
 * also reports "up to date", failure and missing configuration. The preferences are not cached;
 * each accessor goes to TalvoSettings::application().
 */
#include "Talvo_4/Shell/UpdateManager.h"

#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCore/Application/WebService.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QMessageBox>
#include <QTimer>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QString text(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// Returns a reference to the one stored provider, so setEnvironmentProvider() can replace it in
// place.
UpdateManager::EnvironmentProvider& environmentProvider()
{
    static UpdateManager::EnvironmentProvider provider = [] { return UpdateChecker::Environment::current(); };
    return provider;
}

// A task dropped this way lives on by itself until it ends.
void detach(QCoro::Task<> task)
{
    Q_UNUSED(task);
}

} // namespace

UpdateManager& UpdateManager::shared()
{
    // Never deleted, so its destructor does not run during static destruction, when the Qt
    // application object may already be gone.
    static UpdateManager* manager = new UpdateManager();
    return *manager;
}

void UpdateManager::initializeUpdates()
{
    // The constructor does the work, so the first call schedules the automatic check and later
    // calls do nothing.
    shared();
}

void UpdateManager::applyLaunchDefaults(qint64 launchCount)
{
    // Only launch 1 writes the defaults; from launch 2 on, the user's own choices stay untouched.
    if (launchCount != 1)
        return;
    TalvoSettings settings = TalvoSettings::application();
    settings.setAutomaticallyChecksForUpdates(true);
    settings.setAutomaticallyDownloadsUpdates(true);
}

UpdateManager::UpdateManager()
{
    // Must come before the setting is read below, so that the first launch already follows the
    // defaults just written.
    applyLaunchDefaults(SettingsManager::shared().launchCount());
    if (automaticallyChecksForUpdates()) {
        QTimer::singleShot(automaticCheckDelayMilliseconds, this, [this] { detach(check(nullptr, false)); });
    }
}

// Hands back the previous provider so that the caller can restore it. A check already under way
// keeps the one it started with.
UpdateManager::EnvironmentProvider UpdateManager::setEnvironmentProvider(EnvironmentProvider provider)
{
    return std::exchange(environmentProvider(), std::move(provider));
}

bool UpdateManager::automaticallyChecksForUpdates() const
{
    return TalvoSettings::application().automaticallyChecksForUpdates();
}

void UpdateManager::setAutomaticallyChecksForUpdates(bool value)
{
    // Only stores the choice. The timer is set in the constructor alone, so switching this on does
    // not start a check in the running application.
    TalvoSettings::application().setAutomaticallyChecksForUpdates(value);
}

bool UpdateManager::automaticallyDownloadsUpdates() const
{
    return TalvoSettings::application().automaticallyDownloadsUpdates();
}

void UpdateManager::setAutomaticallyDownloadsUpdates(bool value)
{
    TalvoSettings::application().setAutomaticallyDownloadsUpdates(value);
}

QCoro::Task<> UpdateManager::checkForUpdates(QWidget* parent)
{
    auto checking = check(parent, true);
    co_await checking;
}

QCoro::Task<> UpdateManager::check(QWidget* parent, bool userInitiated)
{
    // The window may be closed during the wait; the pointer is then null and the alert opens
    // without a parent.
    QPointer<QWidget> presenter(parent);
    if (!WebService::baseURL()) {
        if (userInitiated) {
            showAlert(parent, text("Update checks are not configured."),
                      text("No update service is set up for this copy of Talvo; nothing was sent."));
        } else {
            HVLog("Update checks are not configured; the automatic check is skipped.");
        }
        co_return;
    }
    // The manager may be destroyed while the coroutine is suspended, so nothing of it is touched
    // after the wait until this pointer has been tested.
    QPointer<UpdateManager> self(this);
    UpdateChecker checker(environmentProvider());
    auto checking = checker.checkForUpdates();
    const UpdateChecker::Result result = co_await checking;
    if (!self)
        co_return;
    switch (result.resultCase()) {
    case UpdateChecker::Result::minorUpdateAvailable:
    case UpdateChecker::Result::majorUpdateAvailable:
        showAlert(presenter, text("A new version of Talvo is available."),
                  text("Talvo %@ can be downloaded from its web page.", {result.version()->versionString()}));
        break;
    case UpdateChecker::Result::noUpdateAvailable:
        if (userInitiated)
            showAlert(presenter, text("Talvo is up to date."), QString());
        break;
    case UpdateChecker::Result::failure:
        if (userInitiated)
            showAlert(presenter, text("The update check failed."), text("Please try again later."));
        break;
    }
}

void UpdateManager::showAlert(QWidget* parent, const QString& message, const QString& informativeText)
{
    // Closes the previous alert first, so that repeated checks do not pile up boxes.
    if (m_alert)
        m_alert->close();
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    alert->setWindowTitle(text("Talvo"));
    alert->setText(message);
    alert->setInformativeText(informativeText);
    alert->setStandardButtons(QMessageBox::Ok);
    if (parent)
        alert->setWindowModality(Qt::WindowModal);
    m_alert = alert;
    alert->open();
    // open() returns at once, so receivers get an alert that is already open and not yet answered.
    Q_EMIT alertShown(alert);
}
