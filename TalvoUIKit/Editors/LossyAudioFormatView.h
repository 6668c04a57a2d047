#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

#include <QWidget>

class AudioQualitySection;
class CollapsibleSection;

// The editor of every lossy audio format: its "Audio" quality section, then
// "Advanced Audio Options" (collapsed at first) with the channels and the
// sample rate.
class LossyAudioFormatView final : public QWidget
{
    Q_OBJECT

public:
    explicit LossyAudioFormatView(LossyAudioFormat& format, QWidget* parent = nullptr);

    AudioQualitySection* quality() const { return m_quality; }
    CollapsibleSection* advanced() const { return m_advanced; }

private:
    AudioQualitySection* m_quality = nullptr;
    CollapsibleSection* m_advanced = nullptr;
};
