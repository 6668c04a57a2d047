#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>

class IntegralSlider;
class NumberField;
class OptionPickerRow;
class QCheckBox;

// The "Subtitles" section of a video preset, shown while the chosen
// container has a default subtitle format: "Copy Subtitles From Source";
// "Burn Subtitles Into Video" where the preset can mux subtitles; and while
// burning is on (also when its switch is not offered) the burn-in options:
// "Font Size" (on stores 18, off clears it) with its 9 to 32 slider while a
// size is stored, "Font Name" (the default entry, which clears the name,
// then the installed families, each drawn in its own font) and "Vertical
// Offset". Switching burning off hides the options and keeps them. Every
// edit is written into the preset at once; the section follows the
// preset's changes.
class VideoSubtitlesSection final : public EditorSection
{
    Q_OBJECT

public:
    static constexpr qint64 defaultFontSize = 18;

    explicit VideoSubtitlesSection(VideoPreset& preset, QWidget* parent = nullptr);

    QCheckBox* copySubtitles() const { return m_copySubtitles; }
    QCheckBox* burnSubtitles() const { return m_burnSubtitles; }
    QCheckBox* fontSizeToggle() const { return m_fontSizeToggle; }
    IntegralSlider* fontSize() const { return m_fontSize; }
    OptionPickerRow* fontName() const { return m_fontName; }
    NumberField* verticalOffset() const { return m_verticalOffset; }

private:
    void follow();
    // The preset's burn-in options as one value.
    HV::Binding<VideoPreset::BurnedSubtitleOptions> options() const;

    QPointer<VideoPreset> m_preset;
    QCheckBox* m_copySubtitles = nullptr;
    QCheckBox* m_burnSubtitles = nullptr;
    QCheckBox* m_fontSizeToggle = nullptr;
    IntegralSlider* m_fontSize = nullptr;
    OptionPickerRow* m_fontName = nullptr;
    NumberField* m_verticalOffset = nullptr;
};
