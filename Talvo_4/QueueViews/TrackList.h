#pragma once

#include <QListWidget>

#include <functional>

// The list of a track sheet: one row widget per entry, rows at least 64
// pixels high on alternating backgrounds, reordered by dragging a row within
// the list. A move is handed to the owner at once as the entry's old and new
// position; the owner writes it into its model and sets the rows again when
// the model has changed.
class TrackList final : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 64;

    using MoveHandler = std::function<void(int from, int to)>;

    explicit TrackList(MoveHandler onMove, QWidget* parent = nullptr);

    // Replaces the rows (the list takes them over).
    void setRows(const QList<QWidget*>& rows);
    QWidget* row(int index) const;

private:
    MoveHandler m_onMove;
};
