#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The application's own settings, a view over a settings store (normally
// the application's, SettingsManager::shared()), cheap to make. Each value
// is observed under its key. Main thread.
class TalvoSettings final
{
public:
    explicit TalvoSettings(SettingsManager& store) : m_store(&store) {}
    // Over SettingsManager::shared().
    static TalvoSettings application() { return TalvoSettings(SettingsManager::shared()); }

    SettingsManager& store() const { return *m_store; }

    // What happens once every conversion of the queue is done.
    static const SettingsManager::TypedKey<bool>& bounceDockIconWhenDoneKey();  // "ZQBouncesDockIconWhenDone"
    static const SettingsManager::TypedKey<bool>& playSoundWhenDoneKey();       // "ZQPlaysSoundsWhenDone"
    static const SettingsManager::TypedKey<bool>& putComputerToSleepWhenDoneKey(); // "ZQPutsComputerToSleepWhenDone"
    static const SettingsManager::TypedKey<bool>& quitWhenDoneKey();            // "ZQQuitsWhenDone"
    // The first-run introduction was shown.
    static const SettingsManager::TypedKey<bool>& didShowIntroKey();            // "Talvo4.didShowIntro.beta"
    // The drop-zones panel was open when the application last quit.
    static const SettingsManager::TypedKey<bool>& isDropZonesWindowVisibleKey(); // "HVIsDropZonesWindowVisible"
    // The drop-zones panel's last frame, "{{x, y}, {w, h}}" in Qt's screen
    // coordinates (origin at the top left, y growing downwards).
    static const SettingsManager::TypedKey<std::optional<QString>>& dropZonesWindowFrameStringKey(); // "HVDropZonesWindowFrameString"
    // The update checks (no download ever happens; the second is kept as
    // the user set it).
    static const SettingsManager::TypedKey<bool>& automaticallyChecksForUpdatesKey();
    static const SettingsManager::TypedKey<bool>& automaticallyDownloadsUpdatesKey();

    // The file tools: the audio bitrate of a combined video (kbit/s), the
    // last folder of each of the combine's two choosers, and what the export
    // of PDF pages chose last.
    static const SettingsManager::TypedKey<qint64>& defaultAudioBitrateForCombineAudioAndImageKey(); // 256
    static const SettingsManager::TypedKey<std::optional<QString>>& combineAudioFolderKey(); // "com.halvard.talvo.av.combine.audio"
    static const SettingsManager::TypedKey<std::optional<QString>>& combineImageFolderKey(); // "com.halvard.talvo.av.combine.image"
    static const SettingsManager::TypedKey<bool>& pdfPageExportCreateFolderKey();     // "PDFPageExport.CreateFolder"
    static const SettingsManager::TypedKey<qint64>& pdfPageExportMagnificationKey();  // "PDFPageExport.Magnification", 100
    static const SettingsManager::TypedKey<std::optional<QString>>& pdfPageExportPresetIdentifierKey(); // "PDFPageExport.PresetIdentifier"
    // The crop editor's saved rectangles, texts "{{x, y}, {width, height}}"
    // (SavedCrops reads and writes them).
    static const SettingsManager::ArrayKey<QString>& savedCropsKey(); // "HVSavedCrops"

    bool bounceDockIconWhenDone() const { return m_store->value(bounceDockIconWhenDoneKey()); }
    void setBounceDockIconWhenDone(bool value) { m_store->setValue(bounceDockIconWhenDoneKey(), value); }
    bool playSoundWhenDone() const { return m_store->value(playSoundWhenDoneKey()); }
    void setPlaySoundWhenDone(bool value) { m_store->setValue(playSoundWhenDoneKey(), value); }
    bool putComputerToSleepWhenDone() const { return m_store->value(putComputerToSleepWhenDoneKey()); }
    void setPutComputerToSleepWhenDone(bool value) { m_store->setValue(putComputerToSleepWhenDoneKey(), value); }
    bool quitWhenDone() const { return m_store->value(quitWhenDoneKey()); }
    void setQuitWhenDone(bool value) { m_store->setValue(quitWhenDoneKey(), value); }
    bool didShowIntro() const { return m_store->value(didShowIntroKey()); }
    void setDidShowIntro(bool value) { m_store->setValue(didShowIntroKey(), value); }
    bool isDropZonesWindowVisible() const { return m_store->value(isDropZonesWindowVisibleKey()); }
    void setDropZonesWindowVisible(bool value) { m_store->setValue(isDropZonesWindowVisibleKey(), value); }
    std::optional<QString> dropZonesWindowFrameString() const { return m_store->value(dropZonesWindowFrameStringKey()); }
    void setDropZonesWindowFrameString(std::optional<QString> value)
    {
        m_store->setValue(dropZonesWindowFrameStringKey(), std::move(value));
    }
    bool automaticallyChecksForUpdates() const { return m_store->value(automaticallyChecksForUpdatesKey()); }
    void setAutomaticallyChecksForUpdates(bool value) { m_store->setValue(automaticallyChecksForUpdatesKey(), value); }
    bool automaticallyDownloadsUpdates() const { return m_store->value(automaticallyDownloadsUpdatesKey()); }
    void setAutomaticallyDownloadsUpdates(bool value) { m_store->setValue(automaticallyDownloadsUpdatesKey(), value); }

    // One setting of the options list: the settings summary of support
    // reports lists those that differ from their defaults.
    struct Option final
    {
        QString name;
        std::function<bool()> isDefault;
        // The value's textual form ("true", "moveToTrash", ...).
        std::function<QString()> value;
    };
    // The twelve options of the application and the kit, in their order;
    // the kit's rows read the kit's store (SettingsManager::talvoKit()), the
    // application's rows this store.
    QList<Option> options() const;

private:
    SettingsManager* m_store;
};
