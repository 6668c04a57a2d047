/*
 * Makes a new AAC format with the same fixed settings on each call and hands its ownership to the
 * caller.
 */
#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"

std::unique_ptr<AudioFormat> fixedAACFormat()
{
    auto format = std::make_unique<AACFormat>();
    format->setPreferredEncoder(AACFormat::Encoder::system);
    format->setAllowCopyingOfHEAACTracks(true);
    format->setAllowCopyingOfMP3Tracks(true);
    format->setPresetAllowsAdditionalFormats(false);
    return format;
}
