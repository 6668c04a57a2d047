#pragma once

#include "TalvoUIKit/Editors/LosslessAudioFormatWithEncoding.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

// The "Encoding" row of raw PCM and WAV output: "Big Endian" or "Little
// Endian". A choice writes the format's byte order; the row follows the
// format's changed().
class AudioEncodingSelectionView final : public OptionPickerRow
{
    Q_OBJECT

public:
    explicit AudioEncodingSelectionView(const LosslessAudioFormatWithEncoding& format, QWidget* parent = nullptr);
};
