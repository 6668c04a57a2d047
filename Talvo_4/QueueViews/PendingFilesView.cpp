/*
 * Paints the batch processor's pending files as rows, without keeping a list of its own. Both
 * signals of the processor lead to follow, which updates the visibility, asks for a repaint and
 * then tells the owner that the wanted height may have changed. Painting, height and visibility
 * all read the processor's list afresh.
 */
#include "Talvo_4/QueueViews/PendingFilesView.h"

#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PendingFilesView::PendingFilesView(BatchProcessor& batchProcessor, QWidget* parent)
    : QWidget(parent), m_batchProcessor(&batchProcessor)
{
    setObjectName(QStringLiteral("PendingFilesView"));
    connect(&batchProcessor, &BatchProcessor::pendingFilesAdded, this, &PendingFilesView::follow);
    connect(&batchProcessor, &BatchProcessor::pendingFilesTaken, this, &PendingFilesView::follow);
    setVisible(!files().isEmpty());
}

QList<QUrl> PendingFilesView::files() const
{
    // Once the processor is destroyed the list is empty, so nothing is painted and the wanted
    // height is 0.
    return m_batchProcessor ? m_batchProcessor->pendingFiles() : QList<QUrl>();
}

int PendingFilesView::heightFor(qsizetype rows)
{
    // Spacing lies only between rows: three rows take 3 × 36 + 2 × 6 = 120.
    return rows > 0 ? int(rows * rowHeight + (rows - 1) * rowSpacing) : 0;
}

QRect PendingFilesView::rowRect(qsizetype index) const
{
    return {0, int(index * (rowHeight + rowSpacing)), width(), rowHeight};
}

QString PendingFilesView::readingText()
{
    return Localized(QStringLiteral("Reading..."), HVBundle::main());
}

void PendingFilesView::follow()
{
    // Shown only inside its list, never as a window of its own.
    if (parentWidget())
        setVisible(!files().isEmpty());
    update();
    Q_EMIT rowsChanged();
}

void PendingFilesView::paintEvent(QPaintEvent* event)
{
    const QList<QUrl> shown = files();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    QColor fill = colours.color(QPalette::Base);
    fill.setAlphaF(0.6);
    QColor outline = colours.color(QPalette::Mid);
    outline.setAlphaF(0.5);
    QColor dimmed = colours.color(QPalette::PlaceholderText);
    const QString reading = readingText();
    const QFontMetrics metrics = fontMetrics();
    const int readingWidth = metrics.horizontalAdvance(reading);
    const int inset = 14;
    // Only the rows in the exposed part.
    const int step = rowHeight + rowSpacing;
    // Rows repeat every 42 pixels, so an exposed part from 100 to 200 draws rows 2 to 4. An
    // exposed part that starts below the last row leaves first greater than last, and the loop
    // does not run.
    const qsizetype first = std::max(0, event->rect().top() / step);
    const qsizetype last = std::min<qsizetype>(shown.size() - 1, event->rect().bottom() / step);
    for (qsizetype index = first; index <= last; ++index) {
        const QRect row = rowRect(index);
        QPainterPath shape;
        // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp and
        // inside the row.
        shape.addRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
        painter.setPen(outline);
        painter.drawPath(shape);
        const QRect text = row.adjusted(inset, 0, -inset, 0);
        painter.setPen(dimmed);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, reading);
        const QString name = HV::displayedFileName(QFileInfo(shown[index].toLocalFile()).fileName());
        // The name gets what the reading text and a gap leave over: a row 400 wide with a reading
        // text of 60 leaves 400 - 28 - 60 - 14 = 298. A very narrow row gives 0 rather than a
        // negative width.
        const int nameWidth = std::max(0, text.width() - readingWidth - inset);
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(QRect(text.left(), text.top(), nameWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideMiddle, nameWidth));
    }
}
