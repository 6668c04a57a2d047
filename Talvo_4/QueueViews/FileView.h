#pragma once

#include "Talvo_4/QueueViews/ConversionDisplayState.h"
#include "Talvo_4/QueueViews/FileView+CancelButton.h"
#include "Talvo_4/QueueViews/FileView+ConversionProgressView.h"
#include "Talvo_4/QueueViews/FileView+StartButton.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"
#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class ElidedLabel;
class FileViewButtons;
class FileViewDropDestinationOverlay;
class QGraphicsOpacityEffect;
class QLabel;

// The row of one media file in a group view: a card 106 pixels high with
// the file's thumbnail behind it, the header strip with its name and
// description at the top, and at the bottom a capsule bar with the start
// button, the conversion's status and the row's tool bar, behind which the
// progress fill grows. Over the card lie the failure of a conversion and
// the cancel button in the top-right corner; the failure leaves the header,
// and so the file's name, in sight. A row whose file has no conversion can
// be dragged onto another group; while it is dragged it fades to 0.1.
//
// The row follows the file (its conversion and thumbnail) and the file's
// conversion (state, progress, error, user-facing message, cancellation);
// it asks for the thumbnail the first time it is shown. The group view
// decides its width.
//
// Tab walks the row's controls in the order they show: the title's rename
// button (while it shows), the start button, the tools left to right, a
// failure's message and buttons, then the cancel button; the Menu key and
// Shift+F10 on any of them open the row's gear menu.
class FileView final : public QWidget
{
    Q_OBJECT

public:
    using HeaderView = FileViewHeaderView;
    using TitleLabel = FileViewTitleLabel;
    using ThumbnailBackgroundView = FileViewThumbnailBackgroundView;
    using StartButton = FileViewStartButton;
    using ConversionProgressView = FileViewConversionProgressView;
    using FileCancelButton = ::FileCancelButton;

    static constexpr int cardHeight = 106;
    static constexpr int barHeight = 24;
    static constexpr int cornerRadius = 16;

    // The status text by the conversion's state (empty without one).
    static QString statusText(const std::optional<ConversionDisplayState>& state);
    // The bar's tint: blue while paused, green when finished well, orange
    // when finished with the picture made smaller, red when failed, none
    // otherwise (also for a cancelled end); 30 % opaque.
    static std::optional<QColor> tintColor(const std::optional<ConversionDisplayState>& state);

    explicit FileView(MediaFile& file, QWidget* parent = nullptr);
    ~FileView() override;

    // Shows another file: a row that scrolled away is used again for the
    // file that comes into the list, at a fraction of a new row's cost.
    // Only a row at rest takes another file.
    void setFile(MediaFile& file);
    // Whether nothing of the row's is under way: no drag of it or onto it,
    // no start, no drop being read, no sheet, menu or question open, and
    // no control of it has the keyboard focus.
    bool isAtRest() const;

    MediaFile* file() const { return m_file; }
    // The row's copy of the file's conversion.
    Conversion* conversion() const { return m_conversion; }
    const std::optional<ConversionDisplayState>& displayState() const { return m_displayState; }

    // The parts, for the views that fill the row's slots and for tests.
    HeaderView* headerView() const { return m_header; }
    ThumbnailBackgroundView* thumbnailView() const { return m_thumbnail; }
    StartButton* startButton() const { return m_startButton; }
    FileCancelButton* cancelButton() const { return m_cancelButton; }
    // The status, cut with "…" where the bar has no room (whole in its
    // tooltip then).
    ElidedLabel* statusLabel() const { return m_statusLabel; }
    ConversionProgressView* progressView() const { return m_progressView; }
    // The tool bar's place at the bar's end (empty until its tools come).
    QWidget* buttonBar() const { return m_buttonBar; }
    // The tool bar itself.
    FileViewButtons* buttons() const { return m_buttons; }
    // The error overlay while the conversion carries an error, else null;
    // it covers the card below the header.
    QWidget* failureOverlay() const { return m_failureOverlay; }
    QRect failureRect() const;
    // The capsule bar's rectangle in the row, and whether it shows.
    QRect barRect() const;
    bool isBarVisible() const;
    // 0.1 while the file is dragged, else 1.
    double opacity() const;
    // Whether a drag of this row runs now.
    bool isDragging() const { return m_dragging; }

    // The row's Tab stops in their order, shown or not (the list puts the
    // rows' stops one after the other).
    QList<QWidget*> tabStops() const;

    // Lets the row go: at once, or, while its drag runs, hidden and out of
    // its parent until the drag has ended (a drop may take its file away
    // while the drag still runs).
    void dispose();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bind(MediaFile& file);
    // The file's thumbnail, asked for once while the row shows it.
    void askForThumbnail();
    void follow(Conversion* conversion);
    void followGroup();
    // A start of the file that failed before a conversion was attached: the
    // bar says why until a conversion is.
    void showStartFailure(const QString& reason);
    void refresh();
    void refreshDragState();
    void layoutParts();
    // The Tab stops in the order the controls show, whenever they change.
    void orderTabStops();
    void startDrag();

    QPointer<MediaFile> m_file;
    QPointer<Conversion> m_conversion;
    std::optional<ConversionDisplayState> m_displayState;
    std::optional<QString> m_startFailure;
    QMetaObject::Connection m_groupStartFailures;
    QMetaObject::Connection m_groupChanges;
    bool m_askedForThumbnail = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_disposed = false;

    ThumbnailBackgroundView* m_thumbnail = nullptr;
    HeaderView* m_header = nullptr;
    ConversionProgressView* m_progressView = nullptr;
    QWidget* m_bar = nullptr;
    StartButton* m_startButton = nullptr;
    ElidedLabel* m_statusLabel = nullptr;
    QWidget* m_buttonBar = nullptr;
    FileViewButtons* m_buttons = nullptr;
    FileViewDropDestinationOverlay* m_dropOverlay = nullptr;
    QWidget* m_failureOverlay = nullptr;
    FileCancelButton* m_cancelButton = nullptr;
    QGraphicsOpacityEffect* m_dragEffect = nullptr;

    ViewObservations m_fileObservations;
    ViewObservations m_conversionObservations;
};
