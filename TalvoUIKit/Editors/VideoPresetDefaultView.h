#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

#include <QPointer>
#include <QWidget>

class MetadataSection;
class OptionPickerRow;
class QVBoxLayout;
class VideoFormatEditorSlot;
class VideoSubtitlesSection;

// The editor of every video preset without one of its own, and the end of
// the MP4, device, HEVC and custom preset editors: the "Container" picker
// (where the preset offers two or more), the video format's editor (its
// own or the basic one, made again when the preset gets another format),
// the audio format's ("Audio" quality or lossless section; none for a
// format without audio), "Subtitles" and "Metadata". Every edit is written
// into the preset or its formats at once.
class VideoPresetDefaultView final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPresetDefaultView(VideoPreset& preset, QWidget* parent = nullptr);

    // Null where the preset offers fewer than two containers.
    OptionPickerRow* container() const { return m_container; }
    // The video and the audio format's editors; the audio one is null for
    // a format neither lossy nor lossless.
    QWidget* videoFormatEditor() const;
    QWidget* audioFormatEditor() const { return m_audioEditor; }
    VideoSubtitlesSection* subtitles() const { return m_subtitles; }
    MetadataSection* metadata() const { return m_metadata; }

private:
    void rebuildAudioEditor();

    QPointer<VideoPreset> m_preset;
    OptionPickerRow* m_container = nullptr;
    VideoFormatEditorSlot* m_videoSlot = nullptr;
    QVBoxLayout* m_audioHolder = nullptr;
    QPointer<QWidget> m_audioEditor;
    VideoSubtitlesSection* m_subtitles = nullptr;
    MetadataSection* m_metadata = nullptr;
};
