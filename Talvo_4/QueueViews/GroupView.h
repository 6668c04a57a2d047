#pragma once

#include "Talvo_4/QueueViews/FileViewPool.h"
#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Queue/ConversionGroup.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class FileView;
class GroupViewHeader;
class MediaFile;
class QLabel;
class QMimeData;
class QScrollArea;

// One conversion group of the queue: its header on top and, while the group
// is expanded, one row per file: in a grid whose columns follow the width
// the queue list gives it, or, while the group stitches its files into one
// output, in one horizontal strip with a link symbol between neighbours.
//
// Rows are built lazily: the queue list tells the view which part of it is
// on screen (setVisibleArea), and only the rows near that part exist as
// widgets; the view's height follows from the group alone (heightFor), so
// the list lays out groups that have no widgets yet.
//
// While a file of another group is dragged inside the window, the view is
// a drop target that accepts only the internal drag type; a drag over it
// shows "Move to Group" over the rows, and a drop moves the file to the end
// of this group (its conversion cleared).
class GroupView final : public QWidget
{
    Q_OBJECT

public:
    using Header = GroupViewHeader;

    static constexpr double minimumFileViewWidth = 400;
    // Between the header and the rows, and between rows.
    static constexpr int spacing = 8;
    // The inset of a row in its cell, left and right.
    static constexpr int cellInset = 12;
    // The rows' shadows reach this far beyond them.
    static constexpr int shadowRadius = 4;

    // The files cut into rows: one per row up to twice the minimum width,
    // else the whole number of minimum widths that fit; every cell is the
    // width divided by the number of files of the first row.
    struct RowLayout final
    {
        qsizetype filesPerRow = 1;
        double cellWidth = 0;
        QList<qsizetype> rowSizes;
    };
    static RowLayout rowLayout(qsizetype fileCount, double width, double minimumCellWidth = minimumFileViewWidth);

    // The group's header (made afresh; the queue list pins a copy of it).
    static QWidget* makeHeader(ConversionGroup& group, QWidget* parent = nullptr);
    static int headerHeight();
    // The view's height for the group at the width: the header, and the
    // rows or the strip while the group is expanded.
    static int heightFor(const ConversionGroup& group, int width);

    explicit GroupView(ConversionGroup& group, QWidget* parent = nullptr);
    ~GroupView() override;

    ConversionGroup* group() const { return m_group; }
    // The part of the view that is on screen, in its own coordinates, and
    // the band around it whose rows are kept built (by default a screen of
    // the area's own height above and below it). The list gives the band
    // of its whole screen, so that a group coming into view has its first
    // rows built before it shows, a few at each step.
    void setVisibleArea(const QRect& area, const QRect& readyArea = {});
    const QRect& visibleArea() const { return m_visibleArea; }

    // The rows that exist now, in file order.
    QList<FileView*> fileViews() const;
    // The header's Tab stops, then those of the rows that exist, in the
    // order the rows show.
    QList<QWidget*> tabStops() const;
    FileView* fileView(const MediaFile& file) const;
    QWidget* header() const { return m_header; }
    QScrollArea* stitchingStrip() const { return m_strip; }
    // The link symbols between the strip's rows.
    QList<QLabel*> linkSymbols() const;
    QWidget* moveOverlay() const { return m_moveOverlay; }
    bool isDraggingInside() const { return m_draggingInside; }
    // Whether the view takes internal drops now (a file of another group
    // is dragged).
    bool isDropTarget() const { return acceptDrops(); }

    // The rows that leave the ready band go to the pool, and the files that
    // come into it take rows from there before new ones are made: the
    // list's pool, shared by its groups, else the view's own.
    void setRowPool(FileViewPool* pool);

    // Lets the view go once no drag of one of its rows runs (a row that is
    // dragged stays until its drag has ended).
    void dispose();

Q_SIGNALS:
    // Other rows show, or the rows moved among each other: the rows' Tab
    // stops are to be put in order again. Emitted at the end of the layout
    // that made the change.
    void tabStopsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Lays out the header and the rows near the visible area. A change of
    // the layout itself repaints the whole view; a moved visible area only
    // paints the rows it brings.
    void relayout(bool layoutChanged = true);
    // Each returns the rows it shows, in their order.
    QList<FileView*> layoutGrid(int contentTop);
    QList<FileView*> layoutStrip(int contentTop);
    FileView* takeOrMakeFileView(MediaFile& file, QHash<const MediaFile*, QPointer<FileView>>& existing,
                                 QWidget* parent);
    void disposeFileViews(QHash<const MediaFile*, QPointer<FileView>>& views);
    void refreshDropTarget();
    FileViewPool& rowPool();
    void setDraggingInside(bool inside);
    // The file of the queue the drag names, when it may move here.
    std::shared_ptr<MediaFile> movableFile(const QMimeData* data) const;

    QPointer<ConversionGroup> m_group;
    QRect m_visibleArea;
    QRect m_readyArea;
    QWidget* m_header = nullptr;
    QScrollArea* m_strip = nullptr;
    QWidget* m_stripContent = nullptr;
    QWidget* m_moveOverlay = nullptr;
    QHash<const MediaFile*, QPointer<FileView>> m_fileViews;
    // The rows shown, in their order: the order of their Tab stops.
    QList<QPointer<FileView>> m_rowOrder;
    QList<QLabel*> m_links;
    bool m_draggingInside = false;
    QPointer<FileViewPool> m_sharedPool;
    FileViewPool m_ownPool;
    ViewObservations m_observations;
};
