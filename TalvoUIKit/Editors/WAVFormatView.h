#pragma once

#include "TalvoKit/Formats/Audio/WAVFormat.h"

#include <QWidget>

class AudioChannelSelectionView;
class AudioFrequencySelectionView;
class LabeledValuesPicker;

// The editor of WAV output: the sample "Format" (size, signedness, integer
// or floating point; every choice little-endian), the channels and the
// sample rate. The view follows the format's changed().
class WAVFormatView final : public QWidget
{
    Q_OBJECT

public:
    explicit WAVFormatView(WAVFormat& format, QWidget* parent = nullptr);

    LabeledValuesPicker* sampleFormat() const { return m_sampleFormat; }

private:
    LabeledValuesPicker* m_sampleFormat = nullptr;
};
