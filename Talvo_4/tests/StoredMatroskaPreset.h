#pragma once

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Settings/SettingsManager.h"

#include <memory>

// The MP4 preset set to write Matroska, saved as "MP4 as Matroska" into the
// kit's store as the program reads it (its metadata goes in through
// FFmpeg's second pass), and taken away again.
class StoredMatroskaPreset final
{
public:
    StoredMatroskaPreset()
        : m_store(SettingsManager::withGroupIdentifier(QStringLiteral("group.halvard.TalvoKit"))),
          m_registry(*m_store, PresetRegistry::Configuration::standard())
    {
        m_preset = m_registry.duplicatePreset(*m_registry.presetNamed(QStringLiteral("MP4")), name());
        if (auto* video = qobject_cast<VideoPreset*>(m_preset)) {
            video->setContainer(Format::Container::mkv);
            m_registry.savePreset(*m_preset);
        } else {
            m_preset = nullptr;
        }
    }
    ~StoredMatroskaPreset()
    {
        if (m_preset)
            m_registry.removePreset(*m_preset);
    }
    StoredMatroskaPreset(const StoredMatroskaPreset&) = delete;
    StoredMatroskaPreset& operator=(const StoredMatroskaPreset&) = delete;

    bool isStored() const { return m_preset != nullptr; }
    static QString name() { return QStringLiteral("MP4 as Matroska"); }

private:
    std::unique_ptr<SettingsManager> m_store;
    PresetRegistry m_registry;
    Preset* m_preset = nullptr;
};
