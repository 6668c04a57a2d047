/*
 * Picks the editor widget for a preset by testing its run-time type from top to bottom and falls
 * back to the default view. The first match wins, and a dynamic_cast also matches subclasses, so a
 * type that needs an editor of its own must be tested above any base class listed here. Each
 * branch hands the parent on to the new widget; without a parent the caller has to delete it.
 */
#include "TalvoUIKit/Editors/VideoPresetEditors.h"

#include "TalvoUIKit/Editors/ColorReplacementPresetView.h"
#include "TalvoUIKit/Editors/CustomVideoPresetView.h"
#include "TalvoUIKit/Editors/FullyCustomVideoPresetView.h"
#include "TalvoUIKit/Editors/HEVCPresetView.h"
#include "TalvoUIKit/Editors/HLSStreamPresetView.h"
#include "TalvoUIKit/Editors/MP4PresetView.h"
#include "TalvoUIKit/Editors/VideoFormatEditorSlot.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"
#include "TalvoUIKit/Editors/VideoToImagesPresetView.h"

#include "TalvoKit/Presets/AnimatedImagePresets.h"

namespace TalvoUIKit {

QWidget* makeVideoPresetEditor(VideoPreset& preset, QWidget* parent)
{
    if (auto* custom = dynamic_cast<FullyCustomVideoPreset*>(&preset))
        return new FullyCustomVideoPresetView(*custom, parent);
    // These presets get the video format's slot alone, without the container, audio, subtitle and
    // metadata parts that the default view puts around it.
    if (dynamic_cast<AVIFAnimation::Preset*>(&preset) || dynamic_cast<GIFAnimation::Preset*>(&preset)
        || dynamic_cast<WebPAnimation::Preset*>(&preset))
        return new VideoFormatEditorSlot(preset, parent);
    if (auto* colorReplacement = dynamic_cast<ColorReplacementPreset*>(&preset))
        return new ColorReplacementPresetView(*colorReplacement, parent);
    if (auto* custom = dynamic_cast<CustomVideoPreset*>(&preset))
        return new CustomVideoPresetView(*custom, parent);
    if (auto* hevc = dynamic_cast<HEVCPreset*>(&preset))
        return new HEVCPresetView(*hevc, parent);
    if (auto* hls = dynamic_cast<HLSStreamPreset*>(&preset))
        return new HLSStreamPresetView(*hls, parent);
    // Subclasses of MP4Preset end here too, unless an earlier test has taken them.
    if (auto* mp4 = dynamic_cast<MP4Preset*>(&preset))
        return new MP4PresetView(*mp4, parent);
    if (auto* images = dynamic_cast<VideoToImagesPreset*>(&preset))
        return new VideoToImagesPresetView(*images, parent);
    return new VideoPresetDefaultView(preset, parent);
}

} // namespace TalvoUIKit
