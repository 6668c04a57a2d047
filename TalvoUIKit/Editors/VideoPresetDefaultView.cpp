/*
 * Builds one column of editor sections over a preset, and each section gets the preset or one of
 * its formats by reference and edits it directly. The constructor fixes the order of the parts.
 * After that the only part this class replaces itself is the audio editor: rebuildAudioEditor()
 * runs once during construction and again on each audioFormatChanged. The video editor is left to
 * the slot, which is asked for its current one when needed.
 */
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatSection.h"
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"
#include "TalvoUIKit/Editors/MetadataSection.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoFormatEditorSlot.h"
#include "TalvoUIKit/Editors/VideoSubtitlesSection.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QVBoxLayout>

VideoPresetDefaultView::VideoPresetDefaultView(VideoPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<Format::Container> containers = preset.supportedContainers();
    if (containers.size() >= 2) {
        auto* section = new EditorSection(QString(), this);
        // The list of containers is read once and copied into the callback, so the picker keeps
        // offering the containers the preset had at construction.
        m_container = new OptionPickerRow(
            Localized(QStringLiteral("Container"), HV::Bundle::talvoUIKit()),
            std::function<QList<OptionPickerRow::Entry<Format::Container>>()>([containers] {
                QList<OptionPickerRow::Entry<Format::Container>> entries;
                for (Format::Container container : containers)
                    entries.append({Format::label(container), container});
                return entries;
            }),
            HV::Binding<Format::Container>::property(&preset, qOverload<>(&VideoPreset::container), &VideoPreset::setContainer),
            section);
        m_container->refreshOn(&preset, &VideoPreset::containerChanged);
        m_container->addTo(section->form());
        column->addWidget(section);
    }
    m_videoSlot = new VideoFormatEditorSlot(preset, this);
    column->addWidget(m_videoSlot);
    // A layout of its own holds the place between the video editor and the subtitles; a later
    // audio editor added straight to the column would land below the metadata.
    m_audioHolder = new QVBoxLayout;
    column->addLayout(m_audioHolder);
    m_subtitles = new VideoSubtitlesSection(preset, this);
    column->addWidget(m_subtitles);
    m_metadata = new MetadataSection(preset, this);
    column->addWidget(m_metadata);
    rebuildAudioEditor();
    connect(&preset, &AudioPreset::audioFormatChanged, this, &VideoPresetDefaultView::rebuildAudioEditor);
}

QWidget* VideoPresetDefaultView::videoFormatEditor() const
{
    return m_videoSlot->editor();
}

void VideoPresetDefaultView::rebuildAudioEditor()
{
    if (!m_preset)
        return;
    // The old editor goes first, as it was made for the format the preset had before.
    VideoFormatEditorSlot::retire(m_audioEditor);
    AudioFormat& format = m_preset->audioFormat();
    if (auto* lossy = dynamic_cast<LossyAudioFormat*>(&format))
        m_audioEditor = new LossyAudioFormatView(*lossy, this);
    else if (auto* lossless = dynamic_cast<LosslessAudioFormat*>(&format))
        m_audioEditor = new LosslessAudioFormatSection(*lossless, this);
    if (m_audioEditor) {
        m_audioHolder->addWidget(m_audioEditor);
        // A child made under a parent that is already visible starts hidden, so a replacement
        // editor has to be shown explicitly.
        m_audioEditor->show();
    }
}
