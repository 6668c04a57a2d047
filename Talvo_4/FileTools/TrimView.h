#pragma once

#include "Talvo_4/FileTools/ImageDisplayState.h"
#include "Talvo_4/FileTools/RangeSlider.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class CancelButton;
class DoneButton;
class FixedImageLabel;
class PresentationState;
class PreviewGenerator;
class QAction;
class QTimer;
class QToolButton;
class TrimViewPreviewArea;

// The trim editor: which part of an audio or video file is converted. It
// shows a preview at the bound moved last (a video's frame at that time, or
// an audio file's waveform with a playhead), a range slider over the whole
// duration, skip buttons for the start and for the end, and the range as
// text. A burst of changes renders one preview, half a second after the
// last; only the newest request's preview is shown. Done stores the range on
// the file (a range over the whole file as none), on every file of its
// kind in its group ("Apply to all files in group"), or in the caller's
// binding; Cancel (and Escape) stores nothing. Both leave through the
// presentation state the widget tree hands down; so does the file's going.
//
// One class serves both kinds: a file of the editor's kind is an audio file
// (videos included) for the audio editor and a video file for the video
// editor. Main thread.
class TrimView final : public QWidget
{
    Q_OBJECT

public:
    enum class FileKind { audio, video };
    enum class SkipValue { tenBack, fiveBack, oneBack, tenthBack, tenthForward, oneForward, fiveForward, tenForward };
    enum class Bound { lower, upper };
    using Range = RangeSlider::Range;
    using TimeRangeBinding = HV::Binding<std::optional<TimeRange>>;

    static constexpr int debounceMilliseconds = 500;

    // Inside a presentation (a sheet) the header lies on the window's header
    // strip; in a window it stands under 48 points of room.
    TrimView(AudioFile& file, FileKind kind, std::optional<TimeRangeBinding> timeRange, bool isPresented,
             QWidget* parent = nullptr);
    ~TrimView() override;

    // The main window's page of a trim state: the editor of the state's
    // audio or video file, of the kind of the file; null without one.
    static QWidget* makePage(const PresentationState& state, QWidget* parent);
    static FileKind kindOf(const AudioFile& file);

    static const QList<SkipValue>& skipValues();
    static double rawValue(SkipValue value);
    static std::optional<SkipValue> skipValue(double rawValue);
    static QIcon icon(SkipValue value);
    static QString identifier(SkipValue value);

    // The bound after a skip button of `bound` moved it by `offset`: kept
    // within 0 and the duration, the start a second before the end and the
    // end a second after the start where the step would reach the other,
    // and in the end clamped into [0, end] for the start and [start,
    // duration] for the end.
    static double skipped(Bound bound, double offset, const Range& range, double duration);
    // "MM:SS.hh" (hours first from an hour on), rounded to the hundredth.
    static QString rangeText(double seconds);
    // "MM:SS" (hours first from an hour on).
    static QString sliderText(double seconds);
    // What Done stores: none for the whole file.
    static std::optional<TimeRange> result(const Range& range, double duration);

    AudioFile* file() const { return m_file; }
    FileKind kind() const { return m_kind; }
    const Range& trimRange() const { return m_range; }
    void setTrimRange(const Range& range);
    double time() const { return m_time; }
    const ImageDisplayState& currentImage() const;
    bool canApplyToAllFilesInGroup() const;
    bool appliesToAllFilesInGroup() const { return m_applyToAllFilesInGroup; }
    void setAppliesToAllFilesInGroup(bool applies);
    PreviewGenerator* generator() const { return m_generator; }

    // The parts, for tests.
    RangeSlider* slider() const { return m_slider; }
    QToolButton* skipButton(Bound bound, SkipValue value) const;
    FixedImageLabel* rangeLabel() const { return m_rangeLabel; }
    TrimViewPreviewArea* previewArea() const { return m_preview; }
    QToolButton* optionsButton() const { return m_options; }
    QAction* applyToAllAction() const { return m_applyToAll; }
    CancelButton* cancelButton() const { return m_cancel; }
    DoneButton* doneButton() const { return m_done; }
    // How many previews were asked for.
    int renderRequests() const { return m_requestTag; }

    void done();
    void cancel();

Q_SIGNALS:
    // Emitted when the shown preview changes (a render ended or started).
    void currentImageChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isOfKind(const QObject* file) const;
    void regenerate();
    void showImage(int tag, const QUrl& url);
    QImage withPlayhead(const QImage& image) const;
    void refreshTexts();
    void leave();
    QWidget* makeSkipRow(Bound bound);

    QPointer<AudioFile> m_file;
    const FileKind m_kind;
    const std::optional<TimeRangeBinding> m_timeRangeBinding;
    const bool m_isPresented;
    double m_duration = 0;
    Range m_range;
    double m_time = 0;
    bool m_applyToAllFilesInGroup = false;
    bool m_shownOnce = false;
    int m_requestTag = 0;
    PreviewGenerator* m_generator = nullptr;
    QTimer* m_timer = nullptr;
    QWidget* m_strip = nullptr;
    TrimViewPreviewArea* m_preview = nullptr;
    RangeSlider* m_slider = nullptr;
    QList<QToolButton*> m_lowerButtons;
    QList<QToolButton*> m_upperButtons;
    FixedImageLabel* m_rangeLabel = nullptr;
    QToolButton* m_options = nullptr;
    QAction* m_applyToAll = nullptr;
    CancelButton* m_cancel = nullptr;
    DoneButton* m_done = nullptr;
};
