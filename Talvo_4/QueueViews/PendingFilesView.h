#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>

class BatchProcessor;

// The files of the batch being read that are not in the queue yet: one light
// row per file, in the walk's order, with its name and "Reading...". A row
// goes when its file is listed in its group, fails or is passed over; the
// view is hidden while no row is left. Rows are painted, not built, so a
// drop of hundreds of files shows at once; only the rows in the exposed part
// are drawn. Main thread.
class PendingFilesView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 36;
    static constexpr int rowSpacing = 6;
    static constexpr int cornerRadius = 10;

    explicit PendingFilesView(BatchProcessor& batchProcessor, QWidget* parent = nullptr);

    // The files shown, in order.
    QList<QUrl> files() const;
    // The height of that many rows (none for none).
    static int heightFor(qsizetype rows);
    int contentHeight() const { return heightFor(files().size()); }
    // The row of the file at the index, in the view's coordinates.
    QRect rowRect(qsizetype index) const;
    static QString readingText();

Q_SIGNALS:
    // Rows came or went: the height the view wants changed.
    void rowsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<BatchProcessor> m_batchProcessor;
};
