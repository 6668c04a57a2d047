#pragma once

#include <QToolButton>

class VideoFile;

// A track button of a video file's row: opens the audio tracks sheet of the file.
class FileViewAudioTracksButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewAudioTracksButton(VideoFile& file, QWidget* parent = nullptr);
    ~FileViewAudioTracksButton() override;
};
