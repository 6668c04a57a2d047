#pragma once

#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/Audio/AudioFormat.h"

// The "Sample Rate" row of an audio format: "Same as Source" (no rate), a
// separator, then the format's supported rates as "44100 Hz". A choice
// writes the format's frequency; the row follows the format's changed().
class AudioFrequencySelectionView final : public OptionPickerRow
{
    Q_OBJECT

public:
    explicit AudioFrequencySelectionView(AudioFormat& format, QWidget* parent = nullptr);
};
