#pragma once

class Preset;
class QWidget;

// The editor of a preset, chosen by the preset's class and the class of its
// format, made anew at each call:
// - audio presets: a lossy format's view or the lossless "Audio" section,
//   then "Metadata"; a format that is neither gets the empty editor;
// - video presets: the preset's own editor or the default video editor
//   (makeVideoPresetEditor);
// - still-image presets: the format's own editor (HEIC, JPEG, JPEG XL, PNG,
//   WebP) or its "Restrictions", then "Filters" and "Metadata";
// - PDF, text and speech presets: their document editor
//   (DocumentEditors/DocumentPresetEditors);
// - every other preset: none (null).
// The editor edits the live preset and its format; it saves nothing.
namespace TalvoUIKit {

bool hasEditor(const Preset& preset);
QWidget* makeEditor(Preset& preset, QWidget* parent = nullptr);

} // namespace TalvoUIKit
