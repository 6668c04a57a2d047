#pragma once

#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/Audio/AudioFormat.h"

// The "Channels" row of an audio format: the kit's channel layouts in
// order, "Surround" only while the format supports surround audio. A choice
// writes the format's channels; the row follows the format's changed().
class AudioChannelSelectionView final : public OptionPickerRow
{
    Q_OBJECT

public:
    explicit AudioChannelSelectionView(AudioFormat& format, QWidget* parent = nullptr);
};
