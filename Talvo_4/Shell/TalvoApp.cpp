#include "Talvo_4/Shell/TalvoApp.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Platform/InstanceLock.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/SettingsManager+Diagnostics.h"
#include "Talvo_4/Shell/DestinationPresenters.h"
#include "Talvo_4/Shell/Scenes.h"
#include "Talvo_4/Shell/StoredSettingsNotice.h"
#include "Talvo_4/Shell/TalvoApplicationStateProvider.h"
#include "Talvo_4/Shell/UpdateManager.h"

#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Media/FrameFolder.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/HVCoreUI.h"
#include "HVCoreUI/Support/CrashReportWriter.h"
#include "HVCoreUI/Support/CrashReporter.h"
#include "HVCoreUI/Support/CrashReporterWindow.h"
#include "HVCoreUI/Support/SupportConfiguration.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/System/InstanceFolder.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/System/TemporaryFolderCleanUp.h"

#include <memory>

namespace {

// The clean-up of this run; it ends with finish().
std::unique_ptr<TemporaryFolderCleanUp>& cleanUp()
{
    static std::unique_ptr<TemporaryFolderCleanUp> running;
    return running;
}

} // namespace

void TalvoApp::startCore()
{
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    HVLocalizationCenter::shared().registerBundle(HVBundle::main(), QStringLiteral("com.halvard.talvo"));
}

void TalvoApp::start()
{
    TalvoKit::initialize(false);
    HelperService::setEnabled(true);
    cleanTemporaryFolder();
}

void TalvoApp::cleanTemporaryFolder()
{
    // The clean-up runs beside the main thread and takes only the folders of
    // runs that ended: this run's and every other live run's are held
    // locked. What lies beside them, of an older layout that worked in the
    // shared folder itself, goes only when no other instance runs.
    const QString folder = TemporaryDirectoryManager::privateFolderPath();
    const bool isOnlyInstance = InstanceLock::acquire(
        InstanceFolder::filePath(TemporaryDirectoryManager::privateFolderName() + QStringLiteral(".lock")));
    if (!isOnlyInstance)
        HVLog("Another instance may be running; only the folders of ended runs are removed from the temporary folder.");
    cleanUp() = std::make_unique<TemporaryFolderCleanUp>(
        folder, isOnlyInstance ? TemporaryFolderCleanUp::OtherEntries::removed : TemporaryFolderCleanUp::OtherEntries::kept);
}

void TalvoApp::startWindowCore()
{
    ReflectablePreferences::installForSharedStore(std::make_shared<SettingsDiagnostics::Reflection>());
    HVCore::initialize(std::make_shared<TalvoApplicationStateProvider>());
}

void TalvoApp::startWindow()
{
    HVLog("Start-up: the core library has started.");
    HVCoreUI::initialize();
    HVLog("Start-up: the UI library has started.");
    CrashReportWriter::install();
    HVLog("Start-up: the crash report writer is installed.");
    HVLocalizationCenter::shared().registerBundle(HVBundle::main(), QStringLiteral("com.halvard.talvo"));
    HVLog("Start-up: the application's texts are registered.");
    TalvoKit::initialize(false);
    HelperService::setEnabled(true);
    HVLog("Start-up: the media kit has started.");
    TalvoUIKit::initialize();
    HVLog("Start-up: the media UI kit has started.");
    cleanTemporaryFolder();
    HVLog("Start-up: the temporary folder's clean-up has begun.");

    // The kit's questions and the intake's errors have their presenters
    // before any file arrives.
    DestinationPresenters::install();
    FileProcessor::setErrorRegistration(
        [](std::exception_ptr error) { ErrorManager::shared().registerError(std::move(error)); });
    // The intake's special items (chapter files, IP-camera recordings,
    // automation URLs) go to the file processor's tasks.
    FileProcessor::shared();
    Scenes::declare();
    // The reporter looks for the last run's crash report a second from now.
    CrashReporterWindow::follow(CrashReporter::shared());
    HVLog("Start-up: the crash reporter has started.");

    if (TalvoSettings::application().isDropZonesWindowVisible())
        DropZonesWindow::show();
    HVLog("Start-up: the drop-zones panel is as it was.");
    SupportConfiguration::setHelpBook(&TalvoHelpBook::shared());
    SupportConfiguration::setAdditionalReportStringProvider(
        [] { return SettingsDiagnostics::shortenedLogString(SettingsManager::shared()); });
    HVLog("Start-up: the support configuration is filled.");
    UpdateManager::initializeUpdates();
    HVLog("Start-up: the update manager has started.");
    // A settings file kept aside and stored presets that could not be read
    // are said once, in the window's alert, as the command line says them
    // on standard error.
    StoredSettingsNotice::present();
}

void TalvoApp::finish()
{
    // Also after a run that was stopped before the kit's shut-down.
    FrameFolder::removeAll();
    cleanUp().reset();
}

QCoro::Task<> TalvoApp::shutDown()
{
    auto ending = TalvoKit::shutDown();
    co_await ending;
}
