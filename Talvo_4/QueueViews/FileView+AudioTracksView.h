#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"
#include "Talvo_4/Shared/TrackSheet.h"

#include "TalvoKit/Media/AudioFile.h"

#include <QFileDialog>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

class QPushButton;
class TrackList;
class VideoFile;

// The sheet of a video file's audio inputs, in their stored order: its
// embedded tracks, which switch on and off, and the external audio files
// attached to it, which can be removed. Each input's title, language and
// dispositions are edited in its row; dragging a row reorders the inputs.
// Under a video preset, "Add Audio From External File..." attaches a plain
// audio file; under any other preset one embedded track at most stays on.
class FileViewAudioTracksView final : public TrackSheet
{
    Q_OBJECT

public:
    FileViewAudioTracksView(VideoFile& file, QWidget* parent);
    ~FileViewAudioTracksView() override;

    // "AAC - 2 channels, 48000 Hz, 128 kbit/s": the numbers as they stand,
    // " channels" for every count, one included.
    static QString subtitle(const AudioTrack& track);

    // Attaches the first enabled input of `audio` to `file` as an external
    // file of the URL, when it is an embedded track; whether it did.
    static bool attachExternalAudio(VideoFile& file, const AudioFile& audio, const QUrl& url);
    // Whether the file's group converts with a video preset.
    static bool isUnderVideoPreset(const MediaFile& file);

    TrackList* list() const { return m_list; }
    // The import button (none when the preset is not a video preset).
    QPushButton* addButton() const { return m_addButton; }
    QFileDialog* importer() const { return m_importer; }

Q_SIGNALS:
    // An import has ended (attached, refused or failed).
    void importFinished();

private:
    void rebuild();
    QWidget* makeRow(const AudioFile::AudioSource& source);
    void showImporter();
    void trackToggled(AudioFile::AudioSource::Track& toggled, bool isOn);
    static QCoro::Task<> importAudio(QPointer<FileViewAudioTracksView> sheet, QPointer<VideoFile> file, QUrl url);

    QPointer<VideoFile> m_file;
    TrackList* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<QFileDialog> m_importer;
    QList<AudioFile::AudioSource> m_shown;
    ViewObservations m_observations;
};
