#include "TalvoKit/TalvoKit.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Media/FrameFolder.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Backup.h"
#include "TalvoKit/Queue/SettingsMirror.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/Values/TalvoKitState.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"
#include "Spawnery/Spawnery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString migrationKey = QStringLiteral("HVDidAutomaticallyMigrateFFmpegToTalvoKit");

bool isAppStoreBuild()
{
    return ApplicationSetup::exists() && AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

SettingsMirror& settingsMirror()
{
    // Lives for the rest of the run.
    static SettingsMirror* const mirror =
        new SettingsMirror(TalvoKit::userDefaultsBackupURL().toLocalFile(), SettingsManager::talvoKit());
    return *mirror;
}

// The custom FFmpeg path lives in the kit's store, which the conversion
// helper reads too. Earlier launches kept it in the application's store
// (under either of its keys): a path found there moves over once (unless the kit's store holds one of its
// own) and leaves that store. Then an FFmpeg placed at ffmpegBinaryURL()
// becomes the custom path once, unless one is set.
void migrateFFmpegPath()
{
    SettingsManager& kitStore = SettingsManager::talvoKit();
    SettingsManager& applicationStore = SettingsManager::shared();
    if (const std::optional<QString> earlier = HV::SettingsManager::customFFmpegPath(applicationStore)) {
        if (!earlier->isEmpty() && !HV::SettingsManager::customFFmpegPath(kitStore)) {
            HVLog([&] { return QStringLiteral("Moving the custom FFmpeg path into the kit's settings: ") + *earlier; });
            HV::SettingsManager::setCustomFFmpegPath(kitStore, *earlier);
        }
        applicationStore.setValue(HV::SettingsManager::customFFmpegPathKey(), std::nullopt);
        applicationStore.setValue(HV::SettingsManager::olderCustomFFmpegPathKey(), std::nullopt);
    }
    if (kitStore.storedObject(migrationKey).toBool() || HV::SettingsManager::customFFmpegPath(kitStore))
        return;
    const QString path = TalvoKit::ffmpegBinaryURL().toLocalFile();
    if (!QFileInfo::exists(path))
        return;
    HVLog([&] { return QStringLiteral("Using custom FFmpeg at ") + path; });
    HV::SettingsManager::setCustomFFmpegPath(kitStore, path);
    kitStore.storeObject(true, migrationKey);
}

} // namespace

QCoro::Task<> TalvoKit::shutDown()
{
    HVLog("Ending the ExifTool workers.");
    auto ending = MetadataManager::shared().shutDown();
    co_await ending;
    Conversion::savePerformedConversions();
    HVLog("Ending the helper's service.");
    auto serviceEnding = HelperService::shared().shutDown();
    co_await serviceEnding;
    // Frames of animations still in the queue are of no use to a program
    // that ends.
    FrameFolder::removeAll();
}

bool TalvoKit::isReadOnly()
{
    return TalvoKitState::isReadOnly();
}

QUrl TalvoKit::talvoKitGroupContainerFolderURL()
{
    static const QUrl url = QUrl::fromLocalFile(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("halvard/group.halvard.TalvoKit")));
    return url;
}

QUrl TalvoKit::ffmpegBinaryURL()
{
    static const QUrl url = [] {
        const QString folder = QDir(talvoKitGroupContainerFolderURL().toLocalFile()).filePath(QStringLiteral("Library/Binaries"));
        QDir().mkpath(folder);
        return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("ffmpeg")));
    }();
    return url;
}

QUrl TalvoKit::userDefaultsBackupURL()
{
    static const QUrl url = QUrl::fromLocalFile(QDir(talvoKitGroupContainerFolderURL().toLocalFile())
                                                    .filePath(QStringLiteral("Library/Preferences/TalvoKit.plist")));
    return url;
}

void TalvoKit::initialize(bool readOnly)
{
    HVLog("Registering the kit's texts.");
    HVLocalizationCenter::shared().registerBundle(HV::Bundle::talvoKit(), QStringLiteral("com.halvard.TalvoKit"));
    TalvoKitState::setReadOnly(readOnly);
    HVLog("Loading the settings mirror.");
    settingsMirror().load(readOnly);
    HVLog("Creating the preset registry.");
    PresetRegistry::shared();
    if (isAppStoreBuild()) {
        HVLog("Resolving the chosen programs and folder.");
        AppStoreSandboxExtender::shared();
    }
    HVLog("Binding the process runner and the conversion task queues.");
    Spawnery::initialize(SettingsManager::talvoKit());
    // On the main thread the kit's path holds at once, before the encoder
    // listing below starts FFmpeg.
    FFmpegTask::setCachedCustomFFmpegPath(HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit()));
    ConversionTaskQueue::setChooser(&TaskSupport::queue);
    // Metadata reads and writes run as many at once as conversions.
    MetadataManager::setQueueLimitChooser([] { return TaskSupport::currentQueue()->maximumNumberOfConcurrentTasks(); });
    ffmpegBinaryURL();
    // The conversion helper (read-only) builds no FFmpeg command line: its
    // runs would only wait on the listing. The registry lists on first use.
    if (readOnly)
        return;
    if (!isAppStoreBuild())
        migrateFFmpegPath();
    HVLog("Listing FFmpeg's encoders in the background.");
    QCoro::connect(EncoderRegistry::initialize(), QCoreApplication::instance(), [] {});
    HVLog("Mirroring the kit's settings.");
    settingsMirror().startMirroring();
}

QByteArray TalvoKit::backupData()
{
    return Backup::current().propertyListData();
}

void TalvoKit::restoreFromBackup(const QUrl& url)
{
    if (isReadOnly())
        throw ConcreteLocalizedError(
            Localized(QStringLiteral("TalvoKit has been opened as read-only."), HV::Bundle::talvoKit()));
    Backup::fromFile(url.toLocalFile()).restore();
}
