/*
 * Chooses a renderer for a file and returns an image within the given bounds, or none. SVG and PDF
 * are recognized by suffix and drawn at the fitted size, so small ones are enlarged; for the rest
 * Qt's image readers decide, and pictures that already fit keep their size.
 */
#include "TalvoKit/Platform/FileThumbnailer.h"

#include "TalvoKit/Media/PDFPages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace FileThumbnailer {

namespace {

QSize fitted(QSize size, QSize bounds)
{
    // An empty size has no aspect ratio to keep, so the bounds are used whole. Very flat shapes
    // can lose a side to integer division: 4000x10 into 256x256 gives 256x0, which is raised to
    // 256x1.
    if (size.isEmpty())
        return bounds;
    return size.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

std::optional<QImage> bitmap(const QString& path, QSize maximumSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Setting the size before reading lets the decoder produce the smaller image itself instead of
    // a full one.
    if (size.isValid() && (size.width() > maximumSize.width() || size.height() > maximumSize.height()))
        reader.setScaledSize(fitted(size, maximumSize));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The reader's size is the one before rotation, so a turned picture can still be too large:
    // 4000x3000 in bounds of 200x100 is read at 133x100, turned to 100x133, and scaled here to
    // 75x100.
    if (image.width() > maximumSize.width() || image.height() > maximumSize.height())
        image = image.scaled(maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> firstPDFPage(const QString& path, QSize maximumSize)
{
    const std::shared_ptr<PDFPages> document = PDFPages::open(path);
    if (!document || document->pageCount() < 1)
        return std::nullopt;
    const QSize pageSize = document->pagePointSize(0).toSize();
    QImage image = document->render(0, fitted(pageSize, maximumSize));
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> renderSVG(const QString& path, std::optional<QSize> maximumSize)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return std::nullopt;
    QSize size = renderer.defaultSize();
    // A drawing that states no usable size gets a square of 256.
    if (size.isEmpty())
        size = QSize(256, 256);
    if (maximumSize)
        size = fitted(size, *maximumSize);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show wherever the drawing paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

std::optional<QImage> thumbnail(const QString& path, QSize maximumSize)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"svg")
        return renderSVG(path, maximumSize);
    if (extension == u"pdf")
        return firstPDFPage(path, maximumSize);
    if (!QImageReader::imageFormat(path).isEmpty())
        return bitmap(path, maximumSize);
    return std::nullopt;
}

} // namespace FileThumbnailer
