#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

#include <QPointer>

class CopyQualityWarningView;
class CustomQualityWarningView;
class IntegralSlider;
class OptionPickerRow;
class QCheckBox;

// The "Audio" section of a lossy audio format: the quality level, the
// warning of the advanced levels, on the custom level the bitrate type
// (where the format offers two or more) and the bitrate (32 to the format's
// maximum), and whether a compatible source track may be copied. A change
// of the level to "Custom" switches copying off and sets the format's
// default bitrate; nothing else is corrected. Every edit is written into
// the format at once; the section follows the format's changed().
class AudioQualitySection final : public EditorSection
{
    Q_OBJECT

public:
    explicit AudioQualitySection(LossyAudioFormat& format, QWidget* parent = nullptr);

    OptionPickerRow* quality() const { return m_quality; }
    CustomQualityWarningView* customWarning() const { return m_customWarning; }
    CopyQualityWarningView* copyWarning() const { return m_copyWarning; }
    // Null where the format offers fewer than two bitrate types.
    OptionPickerRow* bitrateType() const { return m_bitrateType; }
    IntegralSlider* bitrate() const { return m_bitrate; }
    QCheckBox* copyCompatibleTrack() const { return m_copyCompatibleTrack; }

private:
    void follow();

    QPointer<LossyAudioFormat> m_format;
    Format::Quality m_shownQuality;
    OptionPickerRow* m_quality = nullptr;
    CustomQualityWarningView* m_customWarning = nullptr;
    CopyQualityWarningView* m_copyWarning = nullptr;
    OptionPickerRow* m_bitrateType = nullptr;
    IntegralSlider* m_bitrate = nullptr;
    QCheckBox* m_copyCompatibleTrack = nullptr;
};
