/*
 * Maps a preset to its editor widget by testing classes at run time. makeEditor() creates an outer
 * widget with a column, and a helper or the document editor fills it. The helpers take the column
 * back from the widget's layout, so the layout must be in place before they run.
 */
#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoUIKit/DocumentEditors/DocumentPresetEditors.h"

#include "TalvoUIKit/Editors/EditFiltersSection.h"
#include "TalvoUIKit/Editors/ImageFormatEditorView.h"
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatSection.h"
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"
#include "TalvoUIKit/Editors/MetadataSection.h"
#include "TalvoUIKit/Editors/VideoPresetEditors.h"

#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include <QVBoxLayout>

namespace TalvoUIKit {

namespace {

QWidget* audioEditor(AudioPreset& preset, QWidget* editor)
{
    auto* column = static_cast<QVBoxLayout*>(editor->layout());
    // A video preset arrives here as an audio preset too. It leaves before the audio format is
    // looked at, and gets no metadata section from this function.
    if (auto* video = dynamic_cast<VideoPreset*>(&preset)) {
        column->addWidget(makeVideoPresetEditor(*video, editor));
        return editor;
    }
    AudioFormat& format = preset.audioFormat();
    if (auto* lossy = dynamic_cast<LossyAudioFormat*>(&format))
        column->addWidget(new LossyAudioFormatView(*lossy, editor));
    else if (auto* lossless = dynamic_cast<LosslessAudioFormat*>(&format))
        column->addWidget(new LosslessAudioFormatSection(*lossless, editor));
    else
        return editor;
    column->addWidget(new MetadataSection(preset, editor));
    return editor;
}

QWidget* imageEditor(ImagePreset& preset, QWidget* editor)
{
    auto* column = static_cast<QVBoxLayout*>(editor->layout());
    BitmapImageFormat& format = preset.imageFormat();
    // A null result means that the format has no editor of its own, and the restrictions take its
    // place.
    if (ImageFormatEditorView* own = ImageFormatEditorView::make(format, editor))
        column->addWidget(own);
    else
        column->addWidget(new ImageFormatRestrictionsSection(format, editor));
    column->addWidget(new EditFiltersSection(preset, editor));
    column->addWidget(new MetadataSection(preset, editor));
    return editor;
}

} // namespace

// Must accept the same classes that makeEditor() branches on: its last branch takes whatever is
// neither audio nor image for a document preset.
bool hasEditor(const Preset& preset)
{
    return dynamic_cast<const AudioPreset*>(&preset) != nullptr || dynamic_cast<const ImagePreset*>(&preset) != nullptr
        || hasDocumentEditor(preset);
}

QWidget* makeEditor(Preset& preset, QWidget* parent)
{
    // Checked before the widget is made, so that a refused preset leaves no empty child in
    // `parent`.
    if (!hasEditor(preset))
        return nullptr;
    auto* editor = new QWidget(parent);
    editor->setObjectName(QStringLiteral("PresetEditor"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    if (auto* audio = dynamic_cast<AudioPreset*>(&preset))
        audioEditor(*audio, editor);
    else if (auto* image = dynamic_cast<ImagePreset*>(&preset))
        imageEditor(*image, editor);
    else
        column->addWidget(makeDocumentEditor(preset, editor));
    // Added last, below whatever the branch put in, to keep the editor at the top.
    column->addStretch(1);
    return editor;
}

} // namespace TalvoUIKit
