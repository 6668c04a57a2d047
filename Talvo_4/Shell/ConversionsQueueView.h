#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Queue/ConversionGroup.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class FileViewPool;
class GroupView;
class PendingFilesView;
class QScrollArea;

// The scrolling list of the queue's groups in the main window: one group
// view per group of ConversionQueue::shared(), in the queue's order, 12
// pixels apart, inset 42 pixels at the top (the window's title area), 12 on
// each side and 64 at the bottom (the status bar); the content scrolls under
// the top inset, and under the bottom one except for the part the window's
// status bar takes (see setBottomOverlayHeight()). The header of the group
// under the top inset stays pinned there, as a copy of it, until the
// group's end pushes it away, and a backdrop 38 pixels high lies behind the
// title area while the list is scrolled. The files of the batch being read
// that are not in a group yet lie above the groups, as the pending files
// view's light rows.
//
// A scroll moves what was drawn and paints only the band it uncovers, the
// pinned header and the backdrop.
//
// Only the groups near the visible area exist as widgets, and each builds
// only its rows near it: the list's height follows from the groups alone.
// Files added to a group (or a group added) out of sight are scrolled to.
//
// Tab walks the groups in their order, each header's controls and then its
// rows', in the order the rows show; the control the keyboard moves the
// focus to is scrolled into sight with its row or header (clear of the
// title area and the pinned header), which builds the rows that follow it.
// The pinned copy of a header takes no focus: the group's own header is
// reached instead. Main thread.
class ConversionsQueueView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int topInset = 42;
    static constexpr int sideInset = 12;
    static constexpr int bottomInset = 64;
    static constexpr int groupSpacing = 12;
    static constexpr int backdropHeight = 38;

    explicit ConversionsQueueView(QWidget* parent = nullptr);
    ~ConversionsQueueView() override;

    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The scroll offset of the content: it grows as the content moves up.
    QPoint scrollPosition() const;
    // The width every group view gets: the list's width within its side
    // insets.
    int groupWidth() const;
    // Where the group lies in the scrolled content (empty for a group not
    // in the queue).
    QRect groupFrame(const ConversionGroup& group) const;
    // The group views that exist now, in the queue's order.
    QList<GroupView*> groupViews() const;
    GroupView* groupView(const ConversionGroup& group) const;
    // The pinned copy of a header while one shows, and its group.
    QWidget* pinnedHeader() const { return m_pinnedHeader; }
    ConversionGroup* pinnedGroup() const { return m_pinnedGroup; }
    // The backdrop behind the title area (shown while scrolled).
    QWidget* headerBackdrop() const { return m_backdrop; }
    // The height the window lays over the bottom of the list (its status
    // bar and the margin under it): the viewport ends above it, so that a
    // scroll moves what was drawn instead of painting it all again, and the
    // content's bottom inset shrinks by as much, so that its end stays
    // where it was.
    void setBottomOverlayHeight(int height);
    int bottomOverlayHeight() const { return m_bottomOverlayHeight; }
    PendingFilesView* pendingFilesView() const { return m_pendingFiles; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry final
    {
        QPointer<ConversionGroup> group;
        QRect frame;
    };

    void followGroups();
    void relayout();
    void updateVisibleGroups();
    void updatePinnedHeader();
    void updateBackdrop();
    // Puts the Tab stops of the groups that exist one after the other.
    void orderTabStops();
    // Scrolls the row or header of a control that the keyboard gave the
    // focus into sight.
    void revealFocus(QWidget* previous, QWidget* focused);
    // Scrolls the end of the group, where its new files are, into sight.
    void reveal(const ConversionGroup& group);
    // The blank under the last group, within the viewport.
    int contentBottomInset() const;

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_backdrop = nullptr;
    QWidget* m_backdropOverScrollBar = nullptr;
    QWidget* m_pinnedHeader = nullptr;
    PendingFilesView* m_pendingFiles = nullptr;
    // The rows the groups no longer show, kept for the rows they come to.
    FileViewPool* m_rowPool = nullptr;
    QPointer<ConversionGroup> m_pinnedGroup;
    QList<Entry> m_entries;
    QHash<const ConversionGroup*, QPointer<GroupView>> m_groupViews;
    QHash<const ConversionGroup*, std::shared_ptr<ViewObservations>> m_groupObservations;
    // The number of files each group had when last seen.
    QHash<const ConversionGroup*, qsizetype> m_fileCounts;
    int m_bottomOverlayHeight = 0;
    bool m_followedGroups = false;
    // Rows came, went or moved since the Tab stops were last put in order.
    bool m_tabStopsStale = false;
    ViewObservations m_observations;
};
