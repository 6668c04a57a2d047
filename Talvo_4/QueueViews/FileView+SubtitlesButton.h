#pragma once

#include <QToolButton>

class VideoFile;

// A track button of a video file's row: opens the subtitle-file importer when the file has no subtitles, else its subtitles sheet.
class FileViewSubtitlesButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewSubtitlesButton(VideoFile& file, QWidget* parent = nullptr);
    ~FileViewSubtitlesButton() override;
};
