#pragma once

#include "Talvo_4/FileTools/ExportTracksView+ExportableTrack.h"
#include "Talvo_4/Shared/TrackSheet.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QUuid>

class AudioFile;
class CircularProgressView;
class ExportTracksView;
class QLabel;
class QPushButton;
class QToolButton;

// The row of one track: its title and subtitle, and at its end the export
// button (a spinner while the track exports, a green check mark once it was
// exported from this sheet), then the reveal button of the written file or,
// after a failed export, a red warning. A track that cannot be exported
// shows a warning symbol and no button.
class ExportTracksTrackCell final : public QWidget
{
    Q_OBJECT

public:
    ExportTracksTrackCell(ExportableTrack& track, ExportTracksView& sheet, QWidget* parent = nullptr);
    ~ExportTracksTrackCell() override;

    ExportableTrack* track() const { return m_track.data(); }
    bool showExportError() const { return m_showExportError; }
    void setShowExportError(bool show);
    // Redraws the trailing items from the track and the sheet.
    void refresh();

    // The parts, for tests and screen readers; none where the row has none.
    QToolButton* exportButton() const { return m_exportButton; }
    QToolButton* revealButton() const { return m_revealButton; }
    QLabel* failureMark() const { return m_failureMark; }
    QLabel* unexportableMark() const { return m_unexportableMark; }
    CircularProgressView* spinner() const { return m_spinner; }

private:
    static QCoro::Task<> exportTrack(QPointer<ExportTracksTrackCell> cell, QPointer<ExportTracksView> sheet,
                                     QPointer<ExportableTrack> track);

    QPointer<ExportableTrack> m_track;
    QPointer<ExportTracksView> m_sheet;
    bool m_showExportError = false;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_revealButton = nullptr;
    QLabel* m_failureMark = nullptr;
    QLabel* m_unexportableMark = nullptr;
    CircularProgressView* m_spinner = nullptr;
};

// The sheet in which single tracks of an audio or video file are exported,
// in sections of video, audio and subtitle tracks. Each row exports its
// track; "Export All" exports, one after another, every track not yet
// written, not exporting and exportable, and marks the rows that failed.
// Done is disabled while a row's export runs. Closing the sheet cancels no
// export. At least 600 × 400.
class ExportTracksView final : public TrackSheet
{
    Q_OBJECT

public:
    using TrackCell = ExportTracksTrackCell;

    ExportTracksView(AudioFile& file, QWidget* parent);
    ~ExportTracksView() override;

    // Presents the sheet over the presenter's window.
    static void present(QWidget* presenter, AudioFile& file);

    const QMap<ExportTrackType, QList<ExportableTrack*>>& tracks() const { return m_tracks; }
    ExportTracksTrackCell* cell(const QUuid& trackID) const { return m_cells.value(trackID); }
    QPushButton* exportAllButton() const { return m_exportAllButton; }

    int exportCounter() const { return m_exportCounter; }
    bool isExportingAll() const { return m_isExportingAll; }
    const QSet<QUuid>& exportedIDs() const { return m_exportedIDs; }

    // Runs Export All (the toolbar button).
    void exportAll();

private:
    friend class ExportTracksTrackCell;

    QWidget* makeBody();
    void changeExportCounter(int change);
    void markExported(const QUuid& trackID);
    void setExportingAll(bool exporting);
    static QCoro::Task<> runExportAll(QPointer<ExportTracksView> sheet);

    QPointer<AudioFile> m_file;
    QMap<ExportTrackType, QList<ExportableTrack*>> m_tracks;
    QHash<QUuid, ExportTracksTrackCell*> m_cells;
    int m_exportCounter = 0;
    QSet<QUuid> m_exportedIDs;
    bool m_isExportingAll = false;
    QWidget* m_form = nullptr;
    QPushButton* m_exportAllButton = nullptr;
    CircularProgressView* m_doneSpinner = nullptr;
    CircularProgressView* m_exportAllSpinner = nullptr;
};
