/*
 * Declares presets that add only an identity and a constructor to RetainedSettingsPreset, which
 * supplies their behaviour. The animation kinds are each called Preset inside a namespace of their
 * own, while the others have distinct class names at global scope. All are final, so a variant has
 * to derive from the base and not from one of these.
 */
#pragma once

#include "TalvoKit/Presets/RetainedSettingsPreset.h"

// The preset kinds whose full classes come later: each has its identity,
// its media kinds and keeps its stored settings (RetainedSettingsPreset).

namespace GIFAnimation {
class Preset final : public RetainedSettingsPreset
{
    // The class string carries the namespace, as "GIFAnimation.Preset", because "Preset" alone
    // would be the same for all four animation kinds.
    TALVO_PRESET_CLASS("GIFAnimation.Preset", "com.halvard.gif.animation")
public:
    Preset(QString identifier, QString name);
};
} // namespace GIFAnimation

namespace APNG {
class Preset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("APNG.Preset", "com.halvard.apng")
public:
    Preset(QString identifier, QString name);
};
} // namespace APNG

namespace WebPAnimation {
class Preset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("WebPAnimation.Preset", "com.halvard.webp.animation")
public:
    Preset(QString identifier, QString name);
};
} // namespace WebPAnimation

namespace AVIFAnimation {
class Preset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("AVIFAnimation.Preset", "com.halvard.avif.animation")
public:
    Preset(QString identifier, QString name);
};
} // namespace AVIFAnimation

class VideoToImagesPreset final : public RetainedSettingsPreset
{
    // Outside a namespace the class string is simply the class name.
    TALVO_PRESET_CLASS("VideoToImagesPreset", "com.halvard.video.to.images")
public:
    VideoToImagesPreset(QString identifier, QString name);
};

class HLSStreamPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("HLSStreamPreset", "com.halvard.hls.stream")
public:
    HLSStreamPreset(QString identifier, QString name);
};

class ColorReplacementPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("ColorReplacementPreset", "com.halvard.color.replacement")
public:
    ColorReplacementPreset(QString identifier, QString name);
};

class HAPPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("HAPPreset", "com.halvard.hap")
public:
    HAPPreset(QString identifier, QString name);
};

class AVIUncompressedPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("AVIUncompressedPreset", "com.halvard.avi.uncompressed")
public:
    // Defined in the source file, where the Traits for the base are chosen, so changing those does
    // not touch this header.
    AVIUncompressedPreset(QString identifier, QString name);
};
