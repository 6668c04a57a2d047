#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

class CenteredProgressView;
class MediaFile;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// What lies over a file's row for drops: subtitle and audio files dropped
// on the row of a video file without a conversion become its external
// subtitles and audio (audio only under a video preset, as in the audio
// tracks sheet). While such a drag hovers it says what a drop would add;
// while the files are read it shows a spinner; after something was attached
// it shows "Added" for two seconds. Other drags pass on to what lies under
// the row, except a drag of a row of the same group, which moves that file
// to this row's place the moment it enters.
//
// The overlay draws only: it takes no clicks, and it receives the row's drag
// events, which it asks the row to accept. The failures of a drop's files
// are shown together in one alert of the error manager all rows share.
class FileViewDropDestinationOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int addedMarkDuration = 2000; // milliseconds

    // Laid over `row`, which it follows in size.
    FileViewDropDestinationOverlay(MediaFile& file, QWidget* row);
    ~FileViewDropDestinationOverlay() override;

    // Takes drops for another file (a row that is used again; never while
    // it is busy).
    void setFile(MediaFile& file);
    // Whether a drag hovers, a drop's files are read, or "Added" shows.
    bool isBusy() const;

    // The manager of every row's drop failures.
    static ErrorManager& errorManager();

    bool isAddingFiles() const { return m_isAddingFiles; }
    bool didAddAnything() const { return m_didAddAnything; }
    bool isTargetForAudio() const { return m_isTargetForAudio; }
    bool isTargetForSubtitles() const { return m_isTargetForSubtitles; }
    // The text shown while a drag hovers (empty otherwise).
    QString hoverText() const;

    // Whether the row takes subtitle or audio files now: a video file
    // without a conversion.
    bool acceptsDrops() const;
    // Whether it would attach audio: the same, under a video preset.
    bool canDropAudio() const;

Q_SIGNALS:
    // The files of a drop have been read and attached.
    void dropFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct DroppedURLs final
    {
        QList<QUrl> subtitles;
        QList<QUrl> audio;
        bool isEmpty() const { return subtitles.isEmpty() && audio.isEmpty(); }
    };
    // The subtitle and audio files among the drag's URLs; other items are
    // logged and left out.
    static DroppedURLs droppedURLs(const QMimeData* data);

    bool dragEnter(QDragEnterEvent* event);
    bool dragMove(QDragMoveEvent* event);
    void dragLeave();
    bool drop(QDropEvent* event);
    bool internalDragEnter(QDragEnterEvent* event);
    void setFlags(bool adding, bool audio, bool subtitles);
    void setDidAddAnything(bool added);
    void showAlertOverWindow();
    void refresh();
    static QCoro::Task<> attach(QPointer<FileViewDropDestinationOverlay> overlay, QPointer<MediaFile> file,
                                DroppedURLs urls);

    QPointer<MediaFile> m_file;
    QPointer<QWidget> m_row;
    bool m_isAddingFiles = false;
    bool m_didAddAnything = false;
    bool m_isTargetForAudio = false;
    bool m_isTargetForSubtitles = false;
    bool m_takesCurrentDrag = false;
    CenteredProgressView* m_spinner = nullptr;
};
