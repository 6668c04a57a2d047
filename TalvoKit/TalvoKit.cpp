#include "TalvoKit/TalvoKit.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/Values/TalvoKitState.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/FFmpegTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString migrationKey = QStringLiteral("HVDidAutomaticallyMigrateFFmpegToTalvoKit");
const QString customFFmpegPathKey = QStringLiteral("HVCustomFFmpegPath");

bool isAppStoreBuild()
{
    return ApplicationSetup::exists() && AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

bool isMirrored(const QString& key)
{
    return key.startsWith(QLatin1String("HV")) || key.startsWith(QLatin1String("ZQ"))
           || key.startsWith(QLatin1String("com.halv"));
}

void loadMirror()
{
    QFile file(TalvoKit::userDefaultsBackupURL().toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        HVLog([&] { return QStringLiteral("Failed to open backup defaults: ") + file.errorString(); });
        return;
    }
    const std::optional<QVariant> contents = HV::PropertyList::value(file.readAll());
    if (!contents) {
        HVLog("Failed to open backup defaults: the file is not a property list.");
        return;
    }
    if (contents->typeId() != QMetaType::QVariantMap)
        return;
    SettingsManager& store = SettingsManager::talvoKit();
    const QVariantMap entries = contents->toMap();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        store.storeObject(entry.value(), entry.key());
}

void writeMirror()
{
    SettingsManager& store = SettingsManager::talvoKit();
    QVariantMap entries;
    QFile storeFile(store.filePath());
    if (storeFile.open(QIODevice::ReadOnly)) {
        if (const std::optional<QVariant> contents = HV::PropertyList::value(storeFile.readAll()))
            entries = contents->toMap();
    }
    QVariantMap kept;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (isMirrored(entry.key()))
            kept.insert(entry.key(), entry.value());
    }
    const std::optional<QByteArray> data = HV::PropertyList::binaryData(kept);
    QFile file(TalvoKit::userDefaultsBackupURL().toLocalFile());
    // The mirror's folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    if (!data || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*data) != data->size()) {
        HVLog([&] {
            return QStringLiteral("Failed to save backup defaults: ")
                   + (data ? file.errorString() : QStringLiteral("the settings are no property list"));
        });
    }
}

void startMirroring()
{
    static QTimer* const timer = [] {
        auto* debounce = new QTimer(&SettingsManager::talvoKit());
        debounce->setSingleShot(true);
        debounce->setInterval(300);
        QObject::connect(debounce, &QTimer::timeout, debounce, [] { writeMirror(); });
        return debounce;
    }();
    QObject::connect(&SettingsManager::talvoKit(), &SettingsManager::changeCounterChanged, timer,
                     [] { timer->start(); });
}

void bindCustomFFmpegPath()
{
    auto update = [] {
        const QVariant path = SettingsManager::shared().storedObject(customFFmpegPathKey);
        FFmpegTask::setCachedCustomFFmpegPath(path.typeId() == QMetaType::QString && !path.toString().isEmpty()
                                                  ? std::optional<QString>(path.toString())
                                                  : std::nullopt);
    };
    update();
    QObject::connect(&SettingsManager::shared(), &SettingsManager::changeCounterChanged, &SettingsManager::shared(),
                     update);
}

void migrateFFmpegPath()
{
    SettingsManager& kitStore = SettingsManager::talvoKit();
    if (kitStore.storedObject(migrationKey).toBool())
        return;
    const QVariant customPath = SettingsManager::shared().storedObject(customFFmpegPathKey);
    if (customPath.isValid() && !customPath.toString().isEmpty())
        return;
    const QString path = TalvoKit::ffmpegBinaryURL().toLocalFile();
    if (!QFileInfo::exists(path))
        return;
    HVLog([&] { return QStringLiteral("Using custom FFmpeg at ") + path; });
    SettingsManager::shared().storeObject(path, customFFmpegPathKey);
    kitStore.storeObject(true, migrationKey);
}

} // namespace

QCoro::Task<> TalvoKit::shutDown()
{
    HVLog("Ending the ExifTool workers.");
    auto ending = MetadataManager::shared().shutDown();
    co_await ending;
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
    loadMirror();
    HVLog("Creating the preset registry.");
    PresetRegistry::shared();
    if (isAppStoreBuild())
        HVLog("Store builds keep their program paths as plain settings here.");
    HVLog("Binding the process runner and the conversion task queues.");
    bindCustomFFmpegPath();
    ConversionTaskQueue::setChooser(&TaskSupport::queue);
    // Metadata reads and writes run as many at once as conversions.
    MetadataManager::setQueueLimitChooser([] { return TaskSupport::currentQueue()->maximumNumberOfConcurrentTasks(); });
    HVLog("Listing FFmpeg's encoders in the background.");
    QCoro::connect(EncoderRegistry::initialize(), QCoreApplication::instance(), [] {});
    ffmpegBinaryURL();
    if (readOnly)
        return;
    if (!isAppStoreBuild())
        migrateFFmpegPath();
    HVLog("Mirroring the kit's settings.");
    startMirroring();
}
