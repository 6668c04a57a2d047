#pragma once

#include "HVCore/Network/UpdateChecker.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

#include <QMessageBox>
class QWidget;

// The application's update checks over the core's UpdateChecker. Automatic
// checks and automatic downloads are two settings of the application's
// store, both switched on at the first launch and kept as the user set them
// afterwards. With automatic checks on, it checks shortly after start-up and
// tells only of a newer version; "Check for Updates..." always tells: a
// newer version, up to date, a failed check, or, when no web service is
// configured, that checks are not configured (nothing is sent then). Nothing
// is ever downloaded. Main thread.
class UpdateManager final : public QObject
{
    Q_OBJECT

public:
    // How long after start-up the automatic check runs.
    static constexpr int automaticCheckDelayMilliseconds = 5000;

    static UpdateManager& shared();
    // Makes the shared manager (the last step of the window start-up).
    static void initializeUpdates();

    // At the first launch (a count of 1) both settings are switched on;
    // later launches leave them as they are.
    static void applyLaunchDefaults(qint64 launchCount);

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool value);

    // A check the user asked for; the outcome shows in an alert over the
    // parent (application-modal without one).
    QCoro::Task<> checkForUpdates(QWidget* parent);

    // The checker's facts (tests give their own); returns the replaced one.
    using EnvironmentProvider = std::function<UpdateChecker::Environment()>;
    static EnvironmentProvider setEnvironmentProvider(EnvironmentProvider provider);

    // The alert of the last outcome shown, while it is open.
    QMessageBox* alert() const { return m_alert; }

Q_SIGNALS:
    void alertShown(QMessageBox* alert);

private:
    UpdateManager();

    // Only a check the user asked for tells of no update or a failure.
    QCoro::Task<> check(QWidget* parent, bool userInitiated);
    void showAlert(QWidget* parent, const QString& message, const QString& informativeText);

    QPointer<QMessageBox> m_alert;
};
