#include "Talvo_4/Shell/ConversionsQueueView.h"

#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/FileViewPool.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/QueueViews/PendingFilesView.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// A scroll moves the pixels already drawn and paints only the band it
// uncovers and what lies over the list (the backdrop, the pinned header):
// QScrollArea moves its widget instead, which Qt paints whole. What lies
// over the list is the viewport's own (the viewport scrolls it along, and
// the list puts it back): a widget laid over the viewport from outside
// would make Qt repaint the whole viewport for every scroll.
class BlittingScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    void setBottomMargin(int bottom) { setViewportMargins(0, 0, 0, bottom); }

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        QWidget* content = widget();
        if (!content) {
            QScrollArea::scrollContentsBy(dx, dy);
            return;
        }
        // The content's place follows the scroll bars, whatever steps led
        // there.
        const QPoint by = QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()) - content->pos();
        if (!by.isNull())
            viewport()->scroll(by.x(), by.y());
    }

    // The list scrolls the newly focused control into sight itself, clear
    // of what lies over its top (QScrollArea's own scroll ignores that).
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

ConversionsQueueView::ConversionsQueueView(QWidget* parent) : QWidget(parent)
{
    m_scrollArea = new BlittingScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->viewport()->setBackgroundRole(QPalette::Window);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ConversionsQueueContent"));
    // Opaque, so that a scroll can move what is drawn where nothing lies
    // over it.
    m_content->setBackgroundRole(QPalette::Window);
    m_content->setAutoFillBackground(true);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->verticalScrollBar()->setSingleStep(40);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        updateVisibleGroups();
        updatePinnedHeader();
        updateBackdrop();
    });

    m_rowPool = new FileViewPool(this);
    m_pendingFiles = new PendingFilesView(ConversionQueue::shared().batchProcessor(), m_content);
    connect(m_pendingFiles, &PendingFilesView::rowsChanged, this, &ConversionsQueueView::relayout);

    m_backdrop = new WindowHeaderView(backdropHeight, m_scrollArea->viewport());
    m_backdrop->hide();
    // The backdrop's piece over the scroll bar, which lies beside the
    // viewport.
    m_backdropOverScrollBar = new WindowHeaderView(backdropHeight, this);
    m_backdropOverScrollBar->hide();

    connect(qApp, &QApplication::focusChanged, this, &ConversionsQueueView::revealFocus);
    // The viewport's resizes, and the keys of the window (see eventFilter).
    qApp->installEventFilter(this);

    m_observations << HV::Observable::observe(&ConversionQueue::shared(), &ConversionQueue::groupsChanged,
                                              &ConversionQueue::groups,
                                              [this](ConversionQueue*, auto&&) { followGroups(); });
    followGroups();
}

ConversionsQueueView::~ConversionsQueueView()
{
    // The rows and headers going after this body move the focus: no longer
    // this view's to follow.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
}

void ConversionsQueueView::followGroups()
{
    QHash<const ConversionGroup*, std::shared_ptr<ViewObservations>> previous = std::exchange(m_groupObservations, {});
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        if (std::shared_ptr<ViewObservations> kept = previous.take(group.get())) {
            m_groupObservations.insert(group.get(), kept);
            continue;
        }
        // Whatever changes a group's height re-lays the list; the files of a
        // group that comes later are new, those of the groups there at the
        // start are not.
        m_fileCounts.insert(group.get(), m_followedGroups ? 0 : group->files().size());
        auto observations = std::make_shared<ViewObservations>();
        auto changed = [this](ConversionGroup*, auto&&) { relayout(); };
        auto counted = [this](ConversionGroup* observed, qsizetype count) {
            const qsizetype before = m_fileCounts.value(observed, count);
            m_fileCounts.insert(observed, count);
            relayout();
            if (count > before)
                reveal(*observed);
        };
        *observations << HV::Observable::observe(group.get(), &ConversionGroup::filesChanged,
                                                 [](ConversionGroup* observed) { return observed->files().size(); }, counted)
                      << HV::Observable::observe(group.get(), &ConversionGroup::uiStateChanged,
                                                 &ConversionGroup::uiState, changed)
                      << HV::Observable::observe(group.get(), &ConversionGroup::customizationsChanged,
                                                 [](ConversionGroup* observed) { return observed->customizations().isStitching; },
                                                 changed);
        m_groupObservations.insert(group.get(), observations);
    }
    for (auto gone = previous.keyBegin(); gone != previous.keyEnd(); ++gone)
        m_fileCounts.remove(*gone);
    m_followedGroups = true;
    relayout();
}

void ConversionsQueueView::reveal(const ConversionGroup& group)
{
    const QRect frame = groupFrame(group);
    if (frame.isEmpty())
        return;
    const QRect visible(0, scrollPosition().y(), m_scrollArea->viewport()->width(), m_scrollArea->viewport()->height());
    // The group's end above the bottom inset, or, for a group taller than
    // the list, as much of its end as fits.
    const int wanted = frame.bottom() + contentBottomInset() - visible.height() + 1;
    if (frame.bottom() + contentBottomInset() > visible.bottom() || frame.bottom() < visible.top() + topInset)
        m_scrollArea->verticalScrollBar()->setValue(std::max(0, wanted));
}

void ConversionsQueueView::setBottomOverlayHeight(int height)
{
    height = std::clamp(height, 0, bottomInset);
    if (height == m_bottomOverlayHeight)
        return;
    m_bottomOverlayHeight = height;
    static_cast<BlittingScrollArea*>(m_scrollArea)->setBottomMargin(height);
    relayout();
}

int ConversionsQueueView::contentBottomInset() const
{
    return bottomInset - m_bottomOverlayHeight;
}

QPoint ConversionsQueueView::scrollPosition() const
{
    return {m_scrollArea->horizontalScrollBar()->value(), m_scrollArea->verticalScrollBar()->value()};
}

int ConversionsQueueView::groupWidth() const
{
    return std::max(0, m_scrollArea->viewport()->width() - 2 * sideInset);
}

QRect ConversionsQueueView::groupFrame(const ConversionGroup& group) const
{
    for (const Entry& entry : m_entries) {
        if (entry.group == &group)
            return entry.frame;
    }
    return {};
}

QList<GroupView*> ConversionsQueueView::groupViews() const
{
    QList<GroupView*> views;
    for (const Entry& entry : m_entries) {
        if (entry.group) {
            if (GroupView* view = groupView(*entry.group))
                views.append(view);
        }
    }
    return views;
}

GroupView* ConversionsQueueView::groupView(const ConversionGroup& group) const
{
    const QPointer<GroupView> view = m_groupViews.value(&group);
    return view && view->group() == &group ? view.data() : nullptr;
}

void ConversionsQueueView::relayout()
{
    const int width = groupWidth();
    m_entries.clear();
    int y = topInset;
    if (const int pending = m_pendingFiles->contentHeight(); pending > 0) {
        m_pendingFiles->setGeometry(sideInset + GroupView::cellInset, y, std::max(0, width - 2 * GroupView::cellInset),
                                    pending);
        y += pending + groupSpacing;
    }
    const QList<std::shared_ptr<ConversionGroup>>& groups = ConversionQueue::shared().groups();
    for (qsizetype index = 0; index < groups.size(); ++index) {
        if (index > 0)
            y += groupSpacing;
        const int height = GroupView::heightFor(*groups[index], width);
        m_entries.append({groups[index].get(), QRect(sideInset, y, width, height)});
        y += height;
    }
    y += contentBottomInset();
    m_content->resize(m_scrollArea->viewport()->width(), y);
    updateVisibleGroups();
    updatePinnedHeader();
    updateBackdrop();
}

void ConversionsQueueView::updateVisibleGroups()
{
    const QRect visible(0, scrollPosition().y(), m_scrollArea->viewport()->width(), m_scrollArea->viewport()->height());
    // Groups within a screen above and below are kept ready.
    const int margin = std::max(visible.height(), 1);
    const QRect near = visible.adjusted(0, -margin, 0, margin);
    QHash<const ConversionGroup*, QPointer<GroupView>> previous = std::exchange(m_groupViews, {});
    for (const Entry& entry : std::as_const(m_entries)) {
        if (!entry.group || !entry.frame.intersects(near))
            continue;
        QPointer<GroupView> view = previous.take(entry.group.data());
        if (!view || view->group() != entry.group.data()) {
            view = new GroupView(*entry.group, m_content);
            view->setRowPool(m_rowPool);
            connect(view, &GroupView::tabStopsChanged, this, [this] { m_tabStopsStale = true; });
            m_tabStopsStale = true;
        }
        m_groupViews.insert(entry.group.data(), view);
        view->setGeometry(entry.frame);
        view->setVisibleArea(visible.intersected(entry.frame).translated(-entry.frame.topLeft()),
                             near.translated(-entry.frame.topLeft()));
        view->show();
    }
    for (const QPointer<GroupView>& view : std::as_const(previous)) {
        if (view)
            view->dispose();
    }
}

void ConversionsQueueView::orderTabStops()
{
    m_tabStopsStale = false;
    QList<QWidget*> stops;
    for (GroupView* view : groupViews())
        stops << view->tabStops();
    // Each stop that does not follow the one before (widgets that take no
    // focus may lie between) is moved behind it: the first group's first
    // stop keeps the list's place in the window's order.
    const auto follows = [](const QWidget* stop, const QWidget* before) {
        const QWidget* previous = stop->previousInFocusChain();
        while (previous != before && previous != stop && previous->focusPolicy() == Qt::NoFocus)
            previous = previous->previousInFocusChain();
        return previous == before;
    };
    for (qsizetype index = 1; index < stops.size(); ++index) {
        if (!follows(stops[index], stops[index - 1]))
            QWidget::setTabOrder(stops[index - 1], stops[index]);
    }
}

void ConversionsQueueView::revealFocus(QWidget* previous, QWidget* focused)
{
    // Only a focus the keyboard moved: a click leaves the list where it is
    // (a scroll under the pointer would move the click), and the focus a
    // row hands on as it scrolls away and is hidden leaves it too.
    if (!focused || !m_content->isAncestorOf(focused) || !focused->isVisible()
        || (previous && !previous->isVisible()) || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // The whole row or header of the control.
    QWidget* shown = focused;
    for (QWidget* up = focused; up && up != m_content; up = up->parentWidget()) {
        if (qobject_cast<FileView*>(up) || qobject_cast<GroupViewHeader*>(up)) {
            shown = up;
            break;
        }
    }
    // A stitching group's strip scrolls sideways to it first.
    for (QWidget* up = shown->parentWidget(); up && up != m_content; up = up->parentWidget()) {
        if (auto* strip = qobject_cast<QScrollArea*>(up)) {
            strip->ensureWidgetVisible(shown, GroupView::cellInset, 0);
            break;
        }
    }
    // A row lies below its group's header, which is pinned over the rows
    // that scroll under the title area.
    const QRect frame(shown->mapTo(m_content, QPoint(0, 0)), shown->size());
    const bool isHeader = qobject_cast<GroupViewHeader*>(shown) != nullptr;
    const int clearTop = topInset + (isHeader ? 0 : GroupView::headerHeight() + GroupView::spacing);
    const int scrollY = scrollPosition().y();
    const int viewportHeight = m_scrollArea->viewport()->height();
    int wanted = scrollY;
    if (frame.top() < scrollY + clearTop || frame.height() > viewportHeight - clearTop)
        wanted = frame.top() - clearTop;
    else if (frame.bottom() + GroupView::spacing >= scrollY + viewportHeight)
        wanted = frame.bottom() + 1 + GroupView::spacing - viewportHeight;
    if (wanted != scrollY)
        m_scrollArea->verticalScrollBar()->setValue(std::max(0, wanted));
}

void ConversionsQueueView::updatePinnedHeader()
{
    const int scrollY = scrollPosition().y();
    const int pinLine = scrollY + topInset;
    ConversionGroup* pinned = nullptr;
    QRect frame;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.group && entry.frame.top() < pinLine && entry.frame.bottom() >= pinLine) {
            pinned = entry.group.data();
            frame = entry.frame;
            break;
        }
    }
    if (pinned != m_pinnedGroup.data()) {
        delete m_pinnedHeader;
        m_pinnedHeader = nullptr;
        m_pinnedGroup = pinned;
        if (pinned) {
            m_pinnedHeader = GroupView::makeHeader(*pinned, m_scrollArea->viewport());
            m_pinnedHeader->setObjectName(QStringLiteral("PinnedGroupHeader"));
            if (auto* header = qobject_cast<GroupViewHeader*>(m_pinnedHeader))
                header->leaveTabOrder();
        }
    }
    if (!m_pinnedHeader)
        return;
    const int headerHeight = GroupView::headerHeight();
    // The group's end pushes the header up and away.
    const int y = std::min(topInset, frame.bottom() + 1 - scrollY - headerHeight);
    m_pinnedHeader->setGeometry(sideInset, y, frame.width(), headerHeight);
    m_pinnedHeader->show();
    m_pinnedHeader->raise();
}

void ConversionsQueueView::updateBackdrop()
{
    const bool scrolled = scrollPosition().y() > 0;
    static_cast<WindowHeaderView*>(m_backdrop)->fitToParent();
    m_backdrop->setVisible(scrolled);
    m_backdrop->raise();
    const QWidget* viewport = m_scrollArea->viewport();
    const int besideViewport = viewport->mapTo(this, QPoint(viewport->width(), 0)).x();
    m_backdropOverScrollBar->setGeometry(besideViewport, 0, std::max(0, width() - besideViewport),
                                         backdropHeight + WindowHeaderView::shadow);
    m_backdropOverScrollBar->setVisible(scrolled && m_backdropOverScrollBar->width() > 0);
    m_backdropOverScrollBar->raise();
}

void ConversionsQueueView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scrollArea->setGeometry(rect());
    updateBackdrop();
}

bool ConversionsQueueView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        relayout();
    // The Tab stops are put in order before a key of the window is handled
    // (Tab, Shift+Tab and a button's arrow keys follow them), not at each
    // step of a scroll.
    else if (m_tabStopsStale && event->type() == QEvent::KeyPress && watched->isWidgetType()
             && static_cast<QWidget*>(watched)->window() == window())
        orderTabStops();
    return QWidget::eventFilter(watched, event);
}
