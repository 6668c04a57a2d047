#pragma once

class QWidget;
class VideoPreset;

namespace TalvoUIKit {

// The editor of a video preset: the preset's own (fully custom, animated
// AVIF, GIF and WebP, colour replacement, custom, HEVC, HLS stream, MP4 and
// its subclasses, video to images), else the default video editor.
QWidget* makeVideoPresetEditor(VideoPreset& preset, QWidget* parent = nullptr);

} // namespace TalvoUIKit
