/*
 * Keeps the custom FFmpeg path in a settings store and remembers which store the runner works
 * with. A path written here goes to the store and to the copy FFmpegTask holds, and only that copy
 * is consulted when a task picks its executable. Reading the path does not refresh the copy.
 */
#include "Spawnery/SettingsManager+Spawnery.h"

#include "Spawnery/FFmpegTask.h"

#include <QPointer>

#include <mutex>

namespace HV::SettingsManager {

namespace {

std::mutex preferencesLock;
// Cleared when the store goes away; the application's store stands in then.
QPointer<::SettingsManager> preferences;

} // namespace

const ::TypedKey<std::optional<QString>>& customFFmpegPathKey()
{
    static const ::TypedKey<std::optional<QString>> key(QStringLiteral("HVCustomFFmpegPath"), std::nullopt);
    return key;
}

const ::TypedKey<std::optional<QString>>& olderCustomFFmpegPathKey()
{
    static const ::TypedKey<std::optional<QString>> key(QStringLiteral("YRCustomFFmpegPath"), std::nullopt);
    return key;
}

std::optional<QString> customFFmpegPath(const ::SettingsManager& settings)
{
    // Presence decides, not content: a stored empty string still counts as a value and hides the
    // older key.
    if (std::optional<QString> path = settings.value(customFFmpegPathKey()))
        return path;
    return settings.value(olderCustomFFmpegPathKey());
}

void setCustomFFmpegPath(::SettingsManager& settings, const std::optional<QString>& path)
{
    settings.setValue(customFFmpegPathKey(), path);
    FFmpegTask::setCachedCustomFFmpegPath(path);
}

::SettingsManager& spawneryPreferences()
{
    {
        // The lock covers only the pointer, not the use of the returned store, which must outlive
        // its callers' work with it.
        const std::lock_guard guard(preferencesLock);
        if (preferences)
            return *preferences;
    }
    return ::SettingsManager::shared();
}

void setSpawneryPreferences(::SettingsManager& settings)
{
    const std::lock_guard guard(preferencesLock);
    preferences = &settings;
}

} // namespace HV::SettingsManager
