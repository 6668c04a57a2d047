#pragma once

#include <QPointer>
#include <QToolButton>

class FileViewVideoTracksView;
class VideoFile;

// A track button of a video file's row: opens the video tracks sheet of the file, where the stream to convert is chosen.
class FileViewVideoTracksButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewVideoTracksButton(VideoFile& file, QWidget* parent = nullptr);
    ~FileViewVideoTracksButton() override;

    // Follows another file of the same kind (a row that is used again).
    void setFile(VideoFile& file);

    // The sheet while it is open.
    FileViewVideoTracksView* sheet() const;

private:
    void showVideoTracks();

    QPointer<VideoFile> m_file;
    QPointer<FileViewVideoTracksView> m_sheet;
};
