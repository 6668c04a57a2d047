#pragma once

#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// The "Sample Bits" row of a lossless audio format: its supported sample
// sizes as "16-bit". A choice writes the format's sample bits; the row
// follows the format's changed().
class AudioSampleBitsSelectionView final : public OptionPickerRow
{
    Q_OBJECT

public:
    explicit AudioSampleBitsSelectionView(LosslessAudioFormat& format, QWidget* parent = nullptr);
};
