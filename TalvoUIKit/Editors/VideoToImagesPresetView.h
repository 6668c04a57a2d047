#pragma once

#include "TalvoKit/Presets/VideoToImagesPreset.h"

#include <QPointer>
#include <QWidget>

class NumberField;
class OptionPickerRow;
class QLabel;

// The editor of the video-to-images preset: the image "Format" (JPEG or
// PNG) and "Extract": "Every frame" (0) or "Custom", which stores 5 seconds
// when every frame was taken and keeps the interval otherwise; while an
// interval is set, "Extract frame every" with the number of "seconds". A
// typed 0 means every frame; a negative interval is not stored.
class VideoToImagesPresetView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 customInterval = 5;

    explicit VideoToImagesPresetView(VideoToImagesPreset& preset, QWidget* parent = nullptr);

    OptionPickerRow* format() const { return m_format; }
    OptionPickerRow* extract() const { return m_extract; }
    QWidget* intervalRow() const { return m_intervalRow; }
    NumberField* interval() const { return m_interval; }

private:
    void follow();

    QPointer<VideoToImagesPreset> m_preset;
    OptionPickerRow* m_format = nullptr;
    OptionPickerRow* m_extract = nullptr;
    QWidget* m_intervalRow = nullptr;
    NumberField* m_interval = nullptr;
};
