#include "Spawnery/Spawnery.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"

#include <QCoreApplication>
#include <QMetaObject>

void Spawnery::initialize(SettingsManager& preferences)
{
    HV::SettingsManager::setSpawneryPreferences(preferences);
    // The store passed in is read on the main thread, where it lives; until
    // then the application's store gives the path.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application,
            [] {
                FFmpegTask::setCachedCustomFFmpegPath(
                    HV::SettingsManager::customFFmpegPath(HV::SettingsManager::spawneryPreferences()));
            },
            Qt::QueuedConnection);
    }
    FFmpegTask::setCachedCustomFFmpegPath(HV::SettingsManager::customFFmpegPath(SettingsManager::shared()));
}
