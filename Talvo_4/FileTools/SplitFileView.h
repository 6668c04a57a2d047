#pragma once

#include "Talvo_4/FileIntake/ChapterFile.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <optional>

class DoneToolbarItem;
class CancelToolbarItem;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SplitFileChapterView;
class TrimView;

// The split editor: cuts an audio or video file into segments, each of which
// becomes an output of its own. It edits its own copy of the segments (a
// list of rows, or "No Segments"); "Edit..." on a row shows the trim editor
// for that segment inside the sheet, which comes back to the list when the
// trim editor is done or cancelled. Done makes a new group named after the
// file with the old group's preset, holding one copy of the file per
// segment (its range and title), takes the file out of its group and
// appends the group to the queue; nothing converts yet. Done waits while
// there are no segments, while a segment does not start before its end or
// lies outside the file (a message says which), and while the split is
// being applied. Cancel changes nothing. A window-modal sheet over its
// presenter, which goes (and the sheet with it) when the file leaves its
// group. Main thread.
class SplitFileView final : public QDialog
{
    Q_OBJECT

public:
    SplitFileView(AudioFile& file, ChapterFile chapterFile, QWidget* presenter);
    ~SplitFileView() override;

    // Opens the sheet over the presenter.
    static void present(QWidget* presenter, AudioFile& file, ChapterFile chapters);

    // The segment as the trim editor edits it: from its start to its end, or
    // to the end of the file without one. Writing none changes nothing; a
    // range that ends at the file's duration exactly stores no end.
    static TimeRange segmentRange(const Chapter& chapter, double duration);
    static void setSegmentRange(Chapter& chapter, const TimeRange& range, double duration);
    // The segment, by its position from 1, that would not become an output:
    // one that does not start before where it ends (its end, the next
    // segment's start, or the end of the file), starts outside the file or
    // ends past it (a file of unknown length, 0, holds any time).
    static std::optional<int> invalidSegment(const QList<Chapter>& chapters, double duration);

    AudioFile* file() const { return m_file; }
    const ChapterFile& chapterFile() const { return m_chapterFile; }
    void setChapterFile(const ChapterFile& chapterFile);
    const PresentationState& contentMode() const { return m_contentMode; }
    const std::optional<Chapter>& editedChapter() const { return m_editedChapter; }
    void setEditedChapter(std::optional<Chapter> chapter);

    // "Add Cut...": a new segment from the end of the last one (its start
    // without an end), or from 0.
    void addCut();
    // Done: makes the group of the segments.
    void apply();
    bool isApplying() const { return m_applying; }

    // The parts, for tests.
    QList<SplitFileChapterView*> rows() const;
    TrimView* trimView() const { return m_trimView; }
    QPushButton* addCutButton() const { return m_addCut; }
    DoneToolbarItem* doneItem() const { return m_done; }
    CancelToolbarItem* cancelItem() const { return m_cancel; }
    QLabel* problemLabel() const { return m_problem; }
    QWidget* noSegmentsView() const { return m_noSegments; }

Q_SIGNALS:
    // Emitted once the new group is in the queue.
    void applied();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setContentMode(const PresentationState& mode);
    void rebuildList();
    void refreshValidity();
    static QCoro::Task<> applySegments(QPointer<SplitFileView> view, QPointer<AudioFile> file,
                                       std::shared_ptr<AudioFile> shared, ChapterFile chapters);

    QPointer<AudioFile> m_file;
    ChapterFile m_chapterFile;
    PresentationState m_contentMode = PresentationState::content();
    std::optional<Chapter> m_editedChapter;
    bool m_applying = false;
    bool m_rebuildPending = false;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_rowsHolder = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_noSegments = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_addCut = nullptr;
    CancelToolbarItem* m_cancel = nullptr;
    DoneToolbarItem* m_done = nullptr;
    TrimView* m_trimView = nullptr;
};
