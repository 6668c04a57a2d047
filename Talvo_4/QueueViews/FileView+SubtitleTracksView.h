#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"
#include "Talvo_4/Shared/TrackSheet.h"

#include "TalvoKit/Media/SubtitleSource.h"

#include <QFileDialog>
#include <QFrame>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

class QPushButton;
class QToolButton;
class TrackList;
class VideoFile;

// The sheet of a video file's subtitle inputs, in their stored order: its
// embedded tracks, which switch on and off, and the external subtitle
// files, which can be removed and carry a delay and a text encoding in
// their options popover. Each input's title, language and dispositions are
// edited in its row; dragging a row reorders the inputs. "Enable All" and
// "Disable All" switch the embedded tracks; "Add Subtitle File..." imports
// one more file.
class FileViewSubtitleTracksView final : public TrackSheet
{
    Q_OBJECT

public:
    FileViewSubtitleTracksView(VideoFile& file, QWidget* parent);
    ~FileViewSubtitleTracksView() override;

    // The importer of one subtitle file (the subtitle types of the content
    // types), parented to `presenter`; the caller opens it.
    static QFileDialog* makeImporter(QWidget* presenter);
    // Reads the subtitle file (its encoding settled, asking when needed) and
    // appends it to the file's subtitles; nothing when no encoding was
    // settled. Whether it appended.
    static QCoro::Task<bool> importSubtitleFile(QPointer<VideoFile> file, QUrl url);

    TrackList* list() const { return m_list; }
    QToolButton* optionsMenuButton() const { return m_optionsMenu; }
    QPushButton* addButton() const { return m_addButton; }
    QFileDialog* importer() const { return m_importer; }
    // The options popover of an external file's row while it is open.
    QFrame* optionsPopover() const { return m_popover; }

    void enableAll(bool enabled);

Q_SIGNALS:
    void importFinished();

private:
    void rebuild();
    QWidget* makeRow(const SubtitleSource& source);
    void showImporter();
    void showOptions(QWidget* anchor, SubtitleSideFile& file);

    QPointer<VideoFile> m_file;
    TrackList* m_list = nullptr;
    QToolButton* m_optionsMenu = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<QFileDialog> m_importer;
    QPointer<QFrame> m_popover;
    QList<SubtitleSource> m_shown;
    ViewObservations m_observations;
};
