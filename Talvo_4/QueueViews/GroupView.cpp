/*
 * Builds and keeps the row widgets of one conversion group, and takes files dragged in from other
 * groups. Changes to the group's files, state or stitching flag, a resize, a new visible area and
 * a drag entering or leaving meet in relayout, which places the header and then fills a grid,
 * fills a strip or drops the rows. Both layouts start by moving m_fileViews into a local hash;
 * what they reuse goes back into the member, and what stays behind is disposed. Grid rows are
 * recycled through a pool and have their shadows painted here, beneath them, while strip rows
 * belong to the scroll area's content. The height comes from the static heightFor, which needs no
 * widgets, so its sums must match those of the layouts.
 */
#include "Talvo_4/QueueViews/GroupView.h"

#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/QueueViews/CachedPicture.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/FileViewPool.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// "Move to Group" over the rows while a file of another group hovers.
class MoveOverlay final : public QWidget
{
public:
    explicit MoveOverlay(QWidget* parent) : QWidget(parent)
    {
        // The overlay lies over the rows, so it is left out of hit testing and the mouse reaches
        // what is below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_text = Localized(QStringLiteral("Move to Group"), HVBundle::main());
        setAccessibleName(m_text);
    }

    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(GroupView::cellInset, 0, -GroupView::cellInset, 0), 16, 16);
        painter.fillPath(shape, QColor(0, 0, 0, 204));
        QFont title = font();
        title.setBold(true);
        title.setPointSizeF(title.pointSizeF() * 2.2);
        painter.setFont(title);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// A row's soft shadow (black at 33 %, radius 4), drawn once for each size
// of card.
QPixmap shadowPicture(const QSize& card, qreal ratio)
{
    const int radius = GroupView::shadowRadius;
    // Size and pixel ratio are both part of the key: cards of another size, or the same card on a
    // screen of another ratio, get their own picture.
    const QString key = QStringLiteral("GroupViewShadow/%1x%2/%3").arg(card.width()).arg(card.height()).arg(ratio);
    return cachedPicture(key, card + QSize(2 * radius, 2 * radius), ratio, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        const QRectF shape(radius, radius, card.width(), card.height());
        // From the outermost ring inwards. Each step fills its whole rounded shape, not just a
        // ring, so the alphas add up towards the card: with a radius of 4 they are 9, 11, 14 and
        // 25 for steps 4, 3, 2 and 1.
        for (int step = radius; step >= 1; --step) {
            QPainterPath ring;
            ring.addRoundedRect(shape.adjusted(-step, -step, step, step), FileView::cornerRadius + step,
                                FileView::cornerRadius + step);
            painter.fillPath(ring, QColor(0, 0, 0, 84 / 4 / step + 4));
        }
    });
}

// Room for the horizontal scroll bar is included whether or not it shows, so the height does not
// depend on the number of files. heightFor and layoutStrip both use this value and have to agree.
int stripHeight()
{
    return FileView::cardHeight + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
}

// The first file of the queue with the identifier, group by group.
std::shared_ptr<MediaFile> queuedFile(const QString& identifier)
{
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (file->id() == identifier)
                return file;
        }
    }
    return nullptr;
}

// The queue's hold on the group.
std::shared_ptr<ConversionGroup> queuedGroup(const ConversionGroup* group)
{
    // The view holds its group by a plain guarded pointer, while a move needs shared ownership, so
    // the group is looked up by address. Null means that it is no longer in the queue.
    for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
        if (queued.get() == group)
            return queued;
    }
    return nullptr;
}

} // namespace

GroupView::RowLayout GroupView::rowLayout(qsizetype fileCount, double width, double minimumCellWidth)
{
    RowLayout layout;
    // A width that is negative or not finite counts as zero, which keeps the floor and the
    // division below well defined.
    if (!std::isfinite(width) || width < 0)
        width = 0;
    // The comparison is strict: with a minimum of 400, a width of 800 still gives one file per
    // row, 801 gives two and 1300 gives three.
    if (minimumCellWidth > 0 && 2 * minimumCellWidth < width)
        layout.filesPerRow = std::max<qsizetype>(2, qsizetype(std::floor(width / minimumCellWidth)));
    for (qsizetype start = 0; start < fileCount; start += layout.filesPerRow)
        layout.rowSizes.append(std::min(layout.filesPerRow, fileCount - start));
    // The first row, not filesPerRow, sets the cell width, so a few files fill the whole width: at
    // 1300, two files get cells of 650, while five files make rows of 3 and 2 with cells of about
    // 433. Without files the division falls back to filesPerRow, which is at least 1.
    const qsizetype firstRow = layout.rowSizes.isEmpty() ? layout.filesPerRow : layout.rowSizes.constFirst();
    layout.cellWidth = width / double(firstRow);
    return layout;
}

QWidget* GroupView::makeHeader(ConversionGroup& group, QWidget* parent)
{
    return new GroupViewHeader(group, parent);
}

int GroupView::headerHeight()
{
    return GroupViewHeader::preferredHeight();
}

int GroupView::heightFor(const ConversionGroup& group, int width)
{
    const int header = headerHeight();
    if (!group.uiState().isExpanded)
        return header;
    // An empty group is as high as its header in either mode, without the spacing that otherwise
    // follows the header.
    if (group.customizations().isStitching)
        return group.files().isEmpty() ? header : header + spacing + stripHeight();
    const RowLayout layout = rowLayout(group.files().size(), width);
    const qsizetype rows = layout.rowSizes.size();
    if (rows == 0)
        return header;
    // There is one gap fewer than there are rows: five files at a width of 1300 take two rows, so
    // the header, 8, two card heights and another 8.
    return header + spacing + int(rows) * FileView::cardHeight + int(rows - 1) * spacing;
}

GroupView::GroupView(ConversionGroup& group, QWidget* parent) : QWidget(parent), m_group(&group)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // relayout uses the header and the overlay without checking them, so both are made before
    // anything that can call it is connected.
    m_header = makeHeader(group, this);
    m_moveOverlay = new MoveOverlay(this);
    m_moveOverlay->hide();

    // The second parameter is generic because the three observations below watch values of
    // different types. The new value is not used: relayout reads the group's state afresh.
    auto changed = [this](ConversionGroup*, auto&&) { relayout(); };
    m_observations << HV::Observable::observe(&group, &ConversionGroup::filesChanged, &ConversionGroup::files, changed)
                   << HV::Observable::observe(&group, &ConversionGroup::uiStateChanged, &ConversionGroup::uiState, changed)
                   << HV::Observable::observe(&group, &ConversionGroup::customizationsChanged,
                                              [](ConversionGroup* observed) { return observed->customizations().isStitching; },
                                              changed);
    connect(&InternalDragOperationManager::shared(), &InternalDragOperationManager::currentlyDraggedFileChanged, this,
            &GroupView::refreshDropTarget);
    // A drag may already be running when the view is made, and the signal above tells only of
    // later changes.
    refreshDropTarget();
}

GroupView::~GroupView() = default;

void GroupView::dispose()
{
    for (const QPointer<FileView>& view : std::as_const(m_fileViews)) {
        if (view)
            view->dispose();
    }
    // With both lists emptied, fileViews and tabStops no longer hand out rows while the view waits
    // for its deferred deletion.
    m_fileViews.clear();
    m_rowOrder.clear();
    hide();
    deleteLater();
}

void GroupView::setVisibleArea(const QRect& area, const QRect& readyArea)
{
    if (area == m_visibleArea && readyArea == m_readyArea)
        return;
    m_visibleArea = area;
    m_readyArea = readyArea;
    relayout(false);
}

QList<FileView*> GroupView::fileViews() const
{
    QList<FileView*> views;
    if (!m_group)
        return views;
    // Walks the group's files because the hash of views has no order of its own. Files outside the
    // ready band have no view and are passed over.
    for (const std::shared_ptr<MediaFile>& file : m_group->files()) {
        if (FileView* view = fileView(*file))
            views.append(view);
    }
    return views;
}

FileView* GroupView::fileView(const MediaFile& file) const
{
    const QPointer<FileView> view = m_fileViews.value(&file);
    // The entry counts only while its view lives and still shows this file, since a view can be
    // given another file through setFile.
    return view && view->file() == &file ? view.data() : nullptr;
}

QList<QLabel*> GroupView::linkSymbols() const
{
    return m_links;
}

// Moves the file's view from the hash of former views into m_fileViews, or makes one. Callers
// dispose what is left in the hash afterwards, so a view that is reused has to be taken out of it.
FileView* GroupView::takeOrMakeFileView(MediaFile& file, QHash<const MediaFile*, QPointer<FileView>>& existing,
                                        QWidget* parent)
{
    QPointer<FileView> view = existing.take(&file);
    if (view && view->file() == &file && view->parentWidget() == parent) {
        m_fileViews.insert(&file, view);
        return view;
    }
    // A view under another parent is not carried over between grid and strip. It goes back into
    // the hash so that the caller still disposes it.
    if (view)
        existing.insert(&file, view);
    auto* made = new FileView(file, parent);
    m_fileViews.insert(&file, made);
    // Its shadow is painted once it has its place.
    QMetaObject::invokeMethod(this, [this, made = QPointer<FileView>(made)] {
        // The call is queued, so by now the row may be gone. Rows of the strip have another parent
        // and get no shadow from this view.
        if (made && made->parentWidget() == this)
            update(made->geometry().adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius));
    }, Qt::QueuedConnection);
    return made;
}

void GroupView::disposeFileViews(QHash<const MediaFile*, QPointer<FileView>>& views)
{
    for (const QPointer<FileView>& view : std::as_const(views)) {
        if (view)
            view->dispose();
    }
    views.clear();
}

void GroupView::relayout(bool layoutChanged)
{
    if (!m_group)
        return;
    m_header->setGeometry(0, 0, width(), headerHeight());
    const int contentTop = headerHeight() + spacing;
    const bool expanded = m_group->uiState().isExpanded;
    const bool stitching = m_group->customizations().isStitching;
    QList<FileView*> rows;
    if (expanded && stitching && !m_group->files().isEmpty()) {
        rows = layoutStrip(contentTop);
    } else {
        // The group has just left the strip. Its rows are children of the strip's content and
        // would go down with it, so they are taken out of m_fileViews and disposed before the
        // strip is deleted.
        if (m_strip) {
            QHash<const MediaFile*, QPointer<FileView>> stripViews;
            for (auto view = m_fileViews.begin(); view != m_fileViews.end();) {
                if (*view && (*view)->parentWidget() == m_stripContent) {
                    stripViews.insert(view.key(), *view);
                    view = m_fileViews.erase(view);
                } else {
                    ++view;
                }
            }
            disposeFileViews(stripViews);
            m_strip->deleteLater();
            m_strip = nullptr;
            m_stripContent = nullptr;
            // The labels are children of the strip's content and are deleted with it, so only the
            // list is cleared.
            m_links.clear();
        }
        if (expanded) {
            rows = layoutGrid(contentTop);
        } else {
            // A collapsed group keeps no row widgets; they are disposed rather than put into the
            // pool.
            QHash<const MediaFile*, QPointer<FileView>> views = std::exchange(m_fileViews, {});
            disposeFileViews(views);
        }
    }
    const int contentHeight = std::max(0, height() - contentTop);
    m_moveOverlay->setGeometry(0, contentTop, width(), contentHeight);
    // When the view is only as high as its header, as heightFor gives for an empty group, the
    // content height is clamped to 0 and the overlay stays hidden even during a drag.
    m_moveOverlay->setVisible(m_draggingInside && expanded && contentHeight > 0);
    // Rows made by the layout above are newer siblings and would otherwise lie on top of the
    // overlay.
    m_moveOverlay->raise();
    if (layoutChanged)
        update();
    // The focus chain follows the rows only where they came, went or moved
    // among each other.
    const bool reordered = rows.size() != m_rowOrder.size()
                           || !std::equal(rows.begin(), rows.end(), m_rowOrder.begin(),
                                          [](const FileView* row, const QPointer<FileView>& before) { return row == before; });
    if (reordered) {
        // Stored before the signal, since tabStops reads this list and a receiver may ask for it
        // at once. The guarded pointers also make a row that was destroyed since the last layout
        // count as a change.
        m_rowOrder = QList<QPointer<FileView>>(rows.begin(), rows.end());
        Q_EMIT tabStopsChanged();
    }
}

QList<QWidget*> GroupView::tabStops() const
{
    QList<QWidget*> stops;
    if (auto* header = qobject_cast<GroupViewHeader*>(m_header))
        stops << header->tabStops();
    for (const QPointer<FileView>& row : m_rowOrder) {
        if (row)
            stops << row->tabStops();
    }
    return stops;
}

QList<FileView*> GroupView::layoutGrid(int contentTop)
{
    QHash<const MediaFile*, QPointer<FileView>> previous = std::exchange(m_fileViews, {});
    const ConversionGroup::MediaFiles& files = m_group->files();
    const RowLayout layout = rowLayout(files.size(), width());
    const int rowPitch = FileView::cardHeight + spacing;
    // Rows within a screen above and below what shows are kept ready.
    const int margin = std::max(m_visibleArea.height(), FileView::cardHeight);
    const QRect ready = m_readyArea.isNull() ? m_visibleArea.adjusted(0, -margin, 0, margin) : m_readyArea;
    // An area of zero height would become a band two margins high once widened, so a view with
    // nothing on screen and no band given builds no rows.
    const bool readyBand = !m_visibleArea.isEmpty() || !m_readyArea.isNull();
    const int top = ready.top() - contentTop;
    const int bottom = ready.bottom() - contentTop;
    struct Cell final
    {
        MediaFile* file;
        QRect frame;
    };
    QList<Cell> cells;
    if (readyBand && !ready.isEmpty() && !files.isEmpty()) {
        const qsizetype rows = layout.rowSizes.size();
        // Rows are picked by division, and lastRow is exclusive. With a pitch of 100, a band from
        // 250 to 649 below the content top gives rows 2 to 6. The clamps handle a band that starts
        // above the rows or ends below them.
        const qsizetype firstRow = std::clamp<qsizetype>(top / rowPitch, 0, rows);
        const qsizetype lastRow = std::clamp<qsizetype>(bottom / rowPitch + 1, 0, rows);
        for (qsizetype row = firstRow; row < lastRow; ++row) {
            const int y = contentTop + int(row) * rowPitch;
            for (qsizetype column = 0; column < layout.rowSizes[row]; ++column) {
                const qsizetype index = row * layout.filesPerRow + column;
                // Both edges are rounded from the exact position, so a cell ends where its
                // neighbour begins and no error builds up: cells of 433.33 have their edges at 0,
                // 433, 867 and 1300.
                const int left = int(std::lround(double(column) * layout.cellWidth));
                const int right = int(std::lround(double(column + 1) * layout.cellWidth));
                cells.append({files[index].get(),
                              QRect(left + cellInset, y, std::max(0, right - left - 2 * cellInset), FileView::cardHeight)});
            }
        }
    }
    // The rows of files that stay keep their own; those that left the band
    // and are at rest take the files that came into it.
    QSet<const MediaFile*> shown;
    for (const Cell& cell : std::as_const(cells))
        shown.insert(cell.file);
    QList<FileView*> spare;
    for (auto view = previous.begin(); view != previous.end();) {
        // A row that fails one of these tests stays in the old hash: it is kept below if its file
        // still shows, and disposed at the end if not.
        if (!shown.contains(view.key()) && *view && (*view)->file() == view.key() && (*view)->parentWidget() == this
            && (*view)->isAtRest()) {
            spare.append(view->data());
            view = previous.erase(view);
        } else {
            ++view;
        }
    }
    QList<FileView*> rows;
    for (const Cell& cell : std::as_const(cells)) {
        FileView* view = nullptr;
        // A file that had a row keeps it. For the others a spare row of this view comes first,
        // then the pool, and if that yields none, the other branch makes a new row.
        if (!previous.contains(cell.file))
            view = !spare.isEmpty() ? spare.takeLast() : rowPool().take(this);
        if (view) {
            // The old place has a shadow to clear only if the row was showing there.
            const QRect before = view->isVisible() ? view->geometry() : QRect();
            view->setFile(*cell.file);
            m_fileViews.insert(cell.file, view);
            view->setGeometry(cell.frame);
            // Its shadow moves along.
            if (!before.isEmpty())
                update(before.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius));
            update(cell.frame.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius));
        } else {
            // No repaint is asked for here: a kept row changes its frame only along with the
            // layout, when relayout updates the whole view, and a new row queues its own update.
            view = takeOrMakeFileView(*cell.file, previous, this);
            view->setGeometry(cell.frame);
        }
        view->show();
        rows << view;
    }
    for (FileView* view : std::as_const(spare))
        rowPool().put(view);
    // What is left has no place in the band and could not be reused.
    disposeFileViews(previous);
    return rows;
}

void GroupView::setRowPool(FileViewPool* pool)
{
    m_sharedPool = pool;
}

FileViewPool& GroupView::rowPool()
{
    // The guarded pointer turns null when the shared pool is destroyed, and the view then goes on
    // with its own.
    return m_sharedPool ? *m_sharedPool : m_ownPool;
}

QList<FileView*> GroupView::layoutStrip(int contentTop)
{
    if (!m_strip) {
        m_strip = new QScrollArea(this);
        m_strip->setFrameShape(QFrame::NoFrame);
        m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The content keeps the size it is given at the end of this method, and the area scrolls
        // once that is wider than the view.
        m_strip->setWidgetResizable(false);
        // Not a Tab stop of its own: it scrolls to the row whose control
        // the keyboard reaches.
        m_strip->setFocusPolicy(Qt::NoFocus);
        m_strip->viewport()->setBackgroundRole(QPalette::Window);
        m_strip->viewport()->setAutoFillBackground(true);
        // Made without a parent because setWidget takes ownership.
        m_stripContent = new QWidget;
        m_strip->setWidget(m_stripContent);
        m_strip->show();
    }
    m_strip->setGeometry(0, contentTop, width(), stripHeight());
    QHash<const MediaFile*, QPointer<FileView>> previous = std::exchange(m_fileViews, {});
    // Links depend on which files are neighbours, so they are made anew at each layout, while the
    // rows are reused.
    qDeleteAll(m_links);
    m_links.clear();
    const ConversionGroup::MediaFiles& files = m_group->files();
    const int cell = int(minimumFileViewWidth);
    const int linkWidth = 24;
    int x = 0;
    QList<FileView*> rows;
    // Unlike the grid, the strip builds a row for every file and ignores the visible area.
    for (qsizetype index = 0; index < files.size(); ++index) {
        FileView* view = takeOrMakeFileView(*files[index], previous, m_stripContent);
        view->setGeometry(x + cellInset, 0, cell - 2 * cellInset, FileView::cardHeight);
        view->show();
        rows << view;
        x += cell;
        if (index + 1 < files.size()) {
            auto* link = new QLabel(m_stripContent);
            const qreal ratio = devicePixelRatioF();
            QPixmap symbol = QPixmap::fromImage(
                HV::symbolImage(QStringLiteral("link"), palette().color(QPalette::WindowText), 18, ratio));
            symbol.setDevicePixelRatio(ratio);
            link->setPixmap(symbol);
            link->setAlignment(Qt::AlignCenter);
            link->setAccessibleName(Localized(QStringLiteral("Stitched to the next file"), HVBundle::main()));
            link->setGeometry(x, 0, linkWidth, FileView::cardHeight);
            link->show();
            m_links.append(link);
            x += linkWidth;
        }
    }
    // Three files take 3 × 400 plus 2 × 24 for the links, 1248 in all; the last file has no link
    // after it.
    m_stripContent->resize(x, FileView::cardHeight);
    disposeFileViews(previous);
    return rows;
}

void GroupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void GroupView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    for (const QPointer<FileView>& view : std::as_const(m_fileViews)) {
        // A shadow lies outside its card's own widget, so this view draws it. Rows in the strip
        // have another parent and are skipped.
        if (!view || view->parentWidget() != this || !view->isVisible())
            continue;
        const QRect card = view->geometry();
        const QRect shadow = card.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius);
        if (!event->rect().intersects(shadow))
            continue;
        // Only the ring the card leaves uncovered: bands over its rounded
        // ends and strips along its straight sides (the card's opaque
        // middle covers the rest).
        const QPixmap picture = shadowPicture(card.size(), ratio);
        // Capped at half the height so that the top and bottom bands of a low card do not overlap.
        // The side strips may then be empty, and piece skips them.
        const int band = std::min(shadowRadius + FileView::cornerRadius, shadow.height() / 2);
        const int side = card.height() + 2 * shadowRadius - 2 * band;
        const auto piece = [&](const QRect& part) {
            if (part.isEmpty() || !event->rect().intersects(part.translated(shadow.topLeft())))
                return;
            // The source is measured in the picture's device pixels, the target in the view's
            // coordinates: at a ratio of 2, a strip 4 wide is read from 8 pixels.
            const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio);
            painter.drawPixmap(QRectF(part.translated(shadow.topLeft())), picture, source);
        };
        piece(QRect(0, 0, shadow.width(), band));
        piece(QRect(0, shadow.height() - band, shadow.width(), band));
        piece(QRect(0, band, shadowRadius, side));
        piece(QRect(shadow.width() - shadowRadius, band, shadowRadius, side));
    }
}

void GroupView::refreshDropTarget()
{
    MediaFile* dragged = InternalDragOperationManager::shared().currentlyDraggedFile();
    // A file with no group counts as another group's.
    const bool target = m_group && dragged && dragged->group() != m_group.data();
    setAcceptDrops(target);
    // Covers a drag that ends, or turns to a file of this group, while the overlay still shows.
    if (!target)
        setDraggingInside(false);
}

void GroupView::setDraggingInside(bool inside)
{
    if (inside == m_draggingInside)
        return;
    m_draggingInside = inside;
    // Whether the overlay shows also depends on the group being expanded and on the height left
    // below the header, so relayout decides it.
    relayout();
}

std::shared_ptr<MediaFile> GroupView::movableFile(const QMimeData* data) const
{
    if (!m_group)
        return nullptr;
    const std::optional<QString> identifier = InternalDragOperationManager::fileID(data);
    if (!identifier)
        return nullptr;
    // The group's own files are checked first, because queuedFile returns the first match in the
    // whole queue and that could be in another group.
    for (const std::shared_ptr<MediaFile>& own : m_group->files()) {
        if (own->id() == *identifier)
            return nullptr;
    }
    std::shared_ptr<MediaFile> file = queuedFile(*identifier);
    if (!file || file->group() == m_group.data())
        return nullptr;
    return file;
}

void GroupView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the window's own drags of rows move (the view takes drops only
    // while one runs); nothing from outside does.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(ContentTypes::internalFileDragMimeName))) {
        event->ignore();
        return;
    }
    setDraggingInside(movableFile(event->mimeData()) != nullptr);
    // Followed by accept rather than acceptProposedAction, which would put the proposed action
    // back in place of the move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GroupView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GroupView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDraggingInside(false);
    QWidget::dragLeaveEvent(event);
}

void GroupView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the overlay is taken away here, before any of
    // the early returns.
    setDraggingInside(false);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (!m_group)
        return;
    const std::optional<QString> identifier = InternalDragOperationManager::fileID(event->mimeData());
    if (!identifier)
        return;
    // The group owns its files: this reference keeps the file alive between
    // leaving its group and joining this one.
    const std::shared_ptr<MediaFile> file = queuedFile(*identifier);
    const std::shared_ptr<ConversionGroup> group = queuedGroup(m_group.data());
    // Either may have left the queue while the drag was running; the drop then changes nothing.
    if (!file || !group)
        return;
    ConversionQueue::shared().move({file}, IntakeTarget::toGroup(group));
}
