#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

#include <QPointer>
#include <QWidget>

class CopyQualityWarningView;
class CustomQualityWarningView;
class IntegralSlider;
class OptionPickerRow;
class QCheckBox;
class QFormLayout;

// The quality rows of a video format. While the format offers custom
// quality types: the "Video Quality" level, the warning of the advanced
// levels and, on "Custom", its options: the "Mode" picker over the offered
// types (a rate-controlled format offering two or more), then by the stored
// type the "Bitrate" and "Max Bitrate" sliders (100 to the format's
// maximum, in kbit/s, showing the custom bitrate and ceiling the output
// encodes with, also while none is stored), "CRF" (0 to 51) or "CQ" (0 to
// 100); a format without rate control gets the "Bitrate" slider alone.
// Always: "Copy Compatible Video Track".
//
// The section keeps the settings consistent after the user's changes:
// "Copy" clears a scaling (while the level is shown); a change to "Custom"
// starts from CQ 50 where the format offers constant quality with rate
// control, else from CRF 25 where it offers a rate factor, else from the
// default bitrates with copying switched off; a scaling set while "Copy" is
// chosen makes the level "Medium". Every edit is written into the format at
// once; the section follows the format's changed(). Main thread.
class VideoQualitySection final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoQualitySection(VideoFormat& format, QWidget* parent = nullptr);

    QFormLayout* form() const { return m_form; }
    OptionPickerRow* quality() const { return m_quality; }
    CustomQualityWarningView* customWarning() const { return m_customWarning; }
    CopyQualityWarningView* copyWarning() const { return m_copyWarning; }
    // Null for a format without rate control.
    OptionPickerRow* mode() const { return m_mode; }
    IntegralSlider* bitrate() const { return m_bitrate; }
    // Null for a format without rate control.
    IntegralSlider* maximumBitrate() const { return m_maximumBitrate; }
    IntegralSlider* crf() const { return m_crf; }
    IntegralSlider* constantQuality() const { return m_constantQuality; }
    QCheckBox* copyCompatibleTrack() const { return m_copyCompatibleTrack; }

private:
    void follow();
    // The reactions to a change of the level or of the scaling.
    void react(Format::Quality quality, const std::optional<Scaling>& scaling);

    QPointer<VideoFormat> m_format;
    Format::Quality m_shownQuality;
    std::optional<Scaling> m_shownScaling;
    QFormLayout* m_form = nullptr;
    OptionPickerRow* m_quality = nullptr;
    CustomQualityWarningView* m_customWarning = nullptr;
    CopyQualityWarningView* m_copyWarning = nullptr;
    OptionPickerRow* m_mode = nullptr;
    IntegralSlider* m_bitrate = nullptr;
    IntegralSlider* m_maximumBitrate = nullptr;
    IntegralSlider* m_crf = nullptr;
    IntegralSlider* m_constantQuality = nullptr;
    QCheckBox* m_copyCompatibleTrack = nullptr;
};
