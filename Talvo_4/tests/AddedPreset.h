#pragma once

#include "TalvoKit/Presets/PresetRegistry.h"

// A preset of the class added to the registry for the test under the name,
// and taken away again.
class AddedPreset final
{
public:
    AddedPreset(const PresetClass& presetClass, const QString& name)
        : m_preset(PresetRegistry::shared().addPreset(presetClass, name))
    {
        if (m_preset)
            PresetRegistry::shared().savePreset(*m_preset);
    }
    ~AddedPreset()
    {
        if (m_preset)
            PresetRegistry::shared().removePreset(*m_preset);
    }
    AddedPreset(const AddedPreset&) = delete;
    AddedPreset& operator=(const AddedPreset&) = delete;

    bool isAdded() const { return m_preset != nullptr; }

private:
    Preset* m_preset;
};
