#pragma once

// The H.264 and HEVC formats: copying of the other codec's source tracks,
// switched on by presets without knowing which of the two they hold.
class VideoFormatAllowingCopyingOtherFormats
{
public:
    virtual ~VideoFormatAllowingCopyingOtherFormats() = default;

    virtual bool allowCopyingOfOtherCompatibleTracks() const = 0;
    virtual void setAllowCopyingOfOtherCompatibleTracks(bool allow) = 0;
    virtual bool presetAllowsAdditionalFormats() const = 0;
    virtual void setPresetAllowsAdditionalFormats(bool allow) = 0;
};
