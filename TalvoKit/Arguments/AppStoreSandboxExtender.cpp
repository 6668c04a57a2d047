/*
 * Keeps the user's chosen programs and granted folder as bookmarks, with a flag that mirrors the
 * folder's bookmark. The constructor reads the bookmarks once and settles the custom FFmpeg path
 * against them; the other methods then write them. The flag changes through setSandboxExtended()
 * after construction, which also tells listeners.
 */
#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/SettingsManager+Spawnery.h"

const QString AppStoreSandboxExtender::ffmpegBookmarkKey = QStringLiteral("com.halv.talvokit.ffmpeg.url");
const QString AppStoreSandboxExtender::exifToolBookmarkKey = QStringLiteral("com.halv.talvokit.exiftool.url");
const QString AppStoreSandboxExtender::fullAccessBookmarkKey = QStringLiteral("com.halv.talvokit.full.access");

AppStoreSandboxExtender& AppStoreSandboxExtender::shared()
{
    // Lives for the rest of the run.
    static AppStoreSandboxExtender* const extender = new AppStoreSandboxExtender(SettingsManager::talvoKit());
    return *extender;
}

AppStoreSandboxExtender::AppStoreSandboxExtender(SettingsManager& store, QObject* parent)
    : QObject(parent), m_store(store), m_bookmarks(store)
{
    // Set directly, without the signal: nothing can be connected to the object while it is being
    // constructed.
    m_isSandboxExtended = m_bookmarks.url(fullAccessBookmarkKey, true).has_value();
    if (const std::optional<QUrl> ffmpeg = m_bookmarks.url(ffmpegBookmarkKey, true)) {
        HVLog([&] { return QStringLiteral("Extending App Store sendbox with FFmpeg binary at: ") + ffmpeg->toLocalFile(); });
        // With a bookmark that resolves, the custom path stays as it is, even if it names another
        // file.
        return;
    }
    if (!HV::SettingsManager::customFFmpegPath(m_store))
        return;
    HVLog("Not getting a valid FFmpeg URL bookmark, but custom FFmpeg path set. Resetting custom FFmpeg path.");
    HV::SettingsManager::setCustomFFmpegPath(m_store, std::nullopt);
    // The path may come from the older key, which must not stand in for it.
    if (HV::SettingsManager::customFFmpegPath(m_store))
        m_store.setValue(HV::SettingsManager::olderCustomFFmpegPathKey(), std::nullopt);
}

bool AppStoreSandboxExtender::storeFFmpegBinary(const QUrl& url)
{
    return m_bookmarks.setURL(url, ffmpegBookmarkKey, true);
}

bool AppStoreSandboxExtender::storeExifToolBinary(const QUrl& url)
{
    return m_bookmarks.setURL(url, exifToolBookmarkKey, true);
}

bool AppStoreSandboxExtender::extendSandbox(const QUrl& url)
{
    // On failure the flag keeps its value, so a folder granted earlier still counts as held.
    if (!m_bookmarks.setURL(url, fullAccessBookmarkKey, true))
        return false;
    setSandboxExtended(true);
    return true;
}

void AppStoreSandboxExtender::revokeAccess()
{
    // Removed before the signal goes out, so a directly connected slot already finds the bookmark
    // gone.
    m_bookmarks.removeURL(fullAccessBookmarkKey);
    setSandboxExtended(false);
}

void AppStoreSandboxExtender::setSandboxExtended(bool extended)
{
    // Granting a second folder while one is held replaces the bookmark but emits nothing, since
    // the flag stays true.
    if (extended == m_isSandboxExtended)
        return;
    // Assigned before the emit, so that a slot reading isSandboxExtended() gets the new value.
    m_isSandboxExtended = extended;
    Q_EMIT isSandboxExtendedChanged(extended);
}
