/*
 * Builds check boxes that are bound straight to flags of the preset, with a second box chosen by
 * the preset's class. A box writes through its binding and is read again on the flag's change
 * signal, so the section stores no values of its own.
 */
#include "TalvoUIKit/Editors/MetadataSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// Makes one bound box. The getter, setter and signal must all belong to the class of `object`,
// which is why the callers pass the pointer already cast to the video or audio class.
template<typename Object, typename Get, typename Set, typename Signal>
QCheckBox* toggle(QWidget* parent, const char* title, Object* object, Get get, Set set, Signal changed)
{
    auto* box = new QCheckBox(localized(title), parent);
    HV::bind(box, HV::Binding<bool>::property(object, get, set))->refreshOn(object, changed);
    return box;
}

} // namespace

MetadataSection::MetadataSection(Preset& preset, QWidget* parent) : EditorSection(localized("Metadata"), parent)
{
    m_copyMetadata = toggle(this, "Copy Metadata", &preset, &Preset::copyMetadata, &Preset::setCopyMetadata,
                            &Preset::copyMetadataChanged);
    form()->addRow(m_copyMetadata);
    // The video test must come first: a preset can be both a video and an audio preset, and would
    // otherwise get the cover image box instead of this one.
    if (auto* video = dynamic_cast<VideoPreset*>(&preset)) {
        m_allowQuickTimeMetadata = toggle(this, "Allow QuickTime Metadata", video, &VideoPreset::allowQuickTimeMetadata,
                                          &VideoPreset::setAllowQuickTimeMetadata, &VideoPreset::allowQuickTimeMetadataChanged);
        form()->addRow(m_allowQuickTimeMetadata);
        setFooterText(localized("QuickTime Metadata contain additional metadata (e.g. location). Some applications like "
                                "Apple's TV app might have issues with those."));
    } else if (auto* audio = dynamic_cast<AudioPreset*>(&preset)) {
        m_generateCoverImage = toggle(this, "Generate Cover Image", audio, &AudioPreset::generateCoverImage,
                                      &AudioPreset::setGenerateCoverImage, &AudioPreset::generateCoverImageChanged);
        form()->addRow(m_generateCoverImage);
    }
}
