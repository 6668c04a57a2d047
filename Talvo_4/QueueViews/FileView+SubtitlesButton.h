#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include <QFileDialog>
#include <QPointer>
#include <QToolButton>

class FileViewSubtitleTracksView;
class VideoFile;

// A track button of a video file's row: opens the subtitle-file importer when the file has no subtitles, else its subtitles sheet.
// Its symbol is filled while the file has subtitle inputs (enabled or not).
class FileViewSubtitlesButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewSubtitlesButton(VideoFile& file, QWidget* parent = nullptr);
    ~FileViewSubtitlesButton() override;

    // Follows another file of the same kind (a row that is used again).
    void setFile(VideoFile& file);

    // Whether the symbol drawn is the filled one.
    bool showsFilledSymbol() const { return m_filled; }
    FileViewSubtitleTracksView* sheet() const;
    QFileDialog* importer() const { return m_importer; }

Q_SIGNALS:
    // An import from the button has ended.
    void importFinished();

private:
    void openSubtitles();
    void refreshSymbol(bool filled);

    QPointer<VideoFile> m_file;
    QPointer<FileViewSubtitleTracksView> m_sheet;
    QPointer<QFileDialog> m_importer;
    bool m_filled = false;
    ViewObservations m_observations;
};
