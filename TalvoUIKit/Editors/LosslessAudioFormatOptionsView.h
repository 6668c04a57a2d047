#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

#include <QWidget>

class AudioChannelSelectionView;
class AudioFrequencySelectionView;
class AudioSampleBitsSelectionView;

// The options every lossless audio format shares, as rows of a form: the
// channels, the sample rate where the format lists rates, the sample size
// where it lists sizes.
class LosslessAudioFormatOptionsView final : public QWidget
{
    Q_OBJECT

public:
    explicit LosslessAudioFormatOptionsView(LosslessAudioFormat& format, QWidget* parent = nullptr);

    AudioChannelSelectionView* channels() const { return m_channels; }
    // Null where the format lists no values.
    AudioFrequencySelectionView* frequency() const { return m_frequency; }
    AudioSampleBitsSelectionView* sampleBits() const { return m_sampleBits; }

private:
    AudioChannelSelectionView* m_channels = nullptr;
    AudioFrequencySelectionView* m_frequency = nullptr;
    AudioSampleBitsSelectionView* m_sampleBits = nullptr;
};
