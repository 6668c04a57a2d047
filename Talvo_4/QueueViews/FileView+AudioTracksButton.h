#pragma once

#include <QPointer>
#include <QToolButton>

class FileViewAudioTracksView;
class VideoFile;

// A track button of a video file's row: opens the audio tracks sheet of the file.
class FileViewAudioTracksButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewAudioTracksButton(VideoFile& file, QWidget* parent = nullptr);
    ~FileViewAudioTracksButton() override;

    // Follows another file of the same kind (a row that is used again).
    void setFile(VideoFile& file);

    // The sheet while it is open.
    FileViewAudioTracksView* sheet() const;

private:
    void showAudioTracks();

    QPointer<VideoFile> m_file;
    QPointer<FileViewAudioTracksView> m_sheet;
};
