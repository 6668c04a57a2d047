/*
 * Shows row widgets in a list and turns the drag of a row into one call of the move handler. The
 * handler gets positions only; the rows are built anew when the owner calls setRows().
 */
#include "Talvo_4/QueueViews/TrackList.h"

#include <QAbstractItemModel>

#include <algorithm>

TrackList::TrackList(MoveHandler onMove, QWidget* parent) : QListWidget(parent), m_onMove(std::move(onMove))
{
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    connect(model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                // One row is dragged at a time; `destination` counts the
                // rows before the move.
                if (start != end || !m_onMove)
                    return;
                // Qt names the gap the row drops into, counted with the row still in place: row 0
                // dragged below row 2 has destination 3 and is reported as 2, while row 3 dragged
                // to the top is reported as 0.
                m_onMove(start, destination > start ? destination - 1 : destination);
            });
}

void TrackList::setRows(const QList<QWidget*>& rows)
{
    // The old items go with their widgets, so pointers got from row() earlier must not be used
    // after this.
    clear();
    for (QWidget* widget : rows) {
        auto* item = new QListWidgetItem(this);
        // ItemIsDropEnabled is left out, so a row can be dropped between others but not onto one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        widget->adjustSize();
        item->setSizeHint(QSize(widget->sizeHint().width(), std::max(minimumRowHeight, widget->sizeHint().height())));
        setItemWidget(item, widget);
    }
}

QWidget* TrackList::row(int index) const
{
    QListWidgetItem* found = item(index);
    return found ? itemWidget(found) : nullptr;
}
