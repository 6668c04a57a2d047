#include "TalvoKit/Media/PictureFile.h"

#include "TalvoKit/Media/MediaFile+Thumbnails.h"
#include "TalvoKit/Platform/FileThumbnailer.h"
#include "TalvoKit/Values/BackgroundWork.h"
#include "TalvoKit/Values/SVGViewBox.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Foundation/XMLAdditions.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Platform/XMLDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSizeF>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

namespace {

bool usable(double dimension)
{
    return dimension != 0 && !std::isinf(dimension);
}

// Rounded down; 0 where there is no integer.
int integerDimension(double value)
{
    const double floored = std::floor(value);
    if (!std::isfinite(floored) || floored > std::numeric_limits<int>::max() || floored < std::numeric_limits<int>::min())
        return 0;
    return int(floored);
}

Resolution resolution(QSizeF size)
{
    return Resolution(integerDimension(size.width()), integerDimension(size.height()));
}

Resolution svgResolution(const QString& path)
{
    // QtSvg reads the whole file: a FIFO, a device or a huge drawing never
    // reaches it.
    QByteArray drawing;
    try {
        drawing = HV::RegularFileReading::readAll(path, PictureFile::maximumDrawingSize, QStringLiteral("a drawing"));
    } catch (const HV::RegularFileReading::Error& error) {
        HVLog([&] { return QStringLiteral("No size for the drawing: ") + error.errorDescription(); });
        return {};
    }
    QSvgRenderer renderer(drawing);
    if (renderer.isValid()) {
        const QSizeF size = renderer.defaultSize();
        if (usable(size.width()) && usable(size.height()))
            return resolution(size);
    }
    return PictureFile::viewBoxResolution(QString::fromUtf8(drawing));
}

} // namespace

Resolution PictureFile::viewBoxResolution(const QString& svgText)
{
    const std::optional<XMLDocument> document = XMLDocument::parse(svgText);
    if (!document)
        return {};
    // The root element by its local name, so that the SVG namespace does
    // not hide it.
    const std::optional<QString> viewBox =
        HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("*[local-name()='svg']/@viewBox"));
    if (!viewBox)
        return {};
    const std::optional<QSizeF> size = SVGViewBox::size(*viewBox);
    if (!size)
        return {};
    const auto integer = [](double value) {
        return value >= 0 && value <= double(std::numeric_limits<int>::max()) ? int(value) : 0;
    };
    return Resolution(integer(size->width()), integer(size->height()));
}

namespace {

Resolution bitmapResolution(const QString& path, bool forcePixelResolution)
{
    // The size in pixels is the header's: decoding the pixels for it would
    // cost a batch of photos seconds before its first conversion starts.
    // The handler of the file's extension reads it alone (finding one by
    // the contents loads every image plugin); a file it does not read takes
    // the road below.
    if (forcePixelResolution) {
        QImageReader headerReader(path, QFileInfo(path).suffix().toLower().toLatin1());
        headerReader.setAutoDetectImageFormat(false);
        const QSize header = headerReader.size();
        if (header.isValid() && header.width() > 0 && header.height() > 0)
            return Resolution(header.width(), header.height());
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // A picture too large to decode here (beyond the reader's memory
        // limit) still has the size its header gives, in pixels.
        const QSize header = QImageReader(path).size();
        if (header.isValid() && header.width() > 0 && header.height() > 0)
            return Resolution(header.width(), header.height());
        return {};
    }
    const QSizeF pixels = image.size();
    // Points at the image's own resolution; 72 dots per inch when it has none.
    const double dotsPerInchX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72;
    const double dotsPerInchY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 72;
    // Resolutions are stored in whole dots per metre, so a point size a hair
    // off a whole number is that number.
    const auto snapped = [](double value) {
        return std::fabs(value - std::round(value)) < 0.05 ? std::round(value) : value;
    };
    const QSizeF points(snapped(pixels.width() * 72 / dotsPerInchX), snapped(pixels.height() * 72 / dotsPerInchY));
    if (!forcePixelResolution && usable(points.width()) && usable(points.height()))
        return resolution(points);
    return resolution(pixels);
}

} // namespace

Resolution PictureFile::measure(const QString& path, bool forcePixelResolution)
{
    if (QFileInfo(path).suffix().toLower() == u"svg")
        return svgResolution(path);
    return bitmapResolution(path, forcePixelResolution);
}

PictureFile::PictureFile(QUrl url, bool forcePixelResolution, QObject* parent)
    : PictureFile(url, measure(url.toLocalFile(), forcePixelResolution), parent)
{
}

PictureFile::PictureFile(QUrl url, Resolution resolution, QObject* parent)
    : MediaFile(std::move(url), parent), m_resolution(resolution)
{
}

void PictureFile::setColorReplacement(std::optional<ImageColorReplacement> replacement)
{
    if (replacement == m_colorReplacement)
        return;
    m_colorReplacement = std::move(replacement);
    Q_EMIT colorReplacementChanged();
}

void PictureFile::setCrop(std::optional<Crop> crop)
{
    if (crop == m_crop)
        return;
    m_crop = std::move(crop);
    Q_EMIT cropChanged();
}

QStringList PictureFile::humanReadableDescriptionElements() const
{
    QStringList elements = baseHumanReadableDescriptionElements();
    if (m_resolution.width() != 0 || m_resolution.height() != 0)
        elements << QStringLiteral("%1x%2").arg(m_resolution.width()).arg(m_resolution.height());
    elements << QFileInfo(url().path()).suffix().toUpper();
    return elements;
}

QStringList PictureFile::basicDescriptionElements() const
{
    return humanReadableDescriptionElements();
}

std::unique_ptr<MediaFile> PictureFile::createCopy() const
{
    std::unique_ptr<PictureFile> copy(new PictureFile(url(), m_resolution, nullptr));
    copy->m_colorReplacement = m_colorReplacement;
    copy->m_crop = m_crop;
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QImage PictureFile::placeholderImage() const
{
    return placeholder(QStringLiteral("Picture"));
}

QCoro::Task<MediaFile::ThumbnailResult> PictureFile::loadThumbnail()
{
    const QUrl fileURL = url();
    HVLog([&] { return fileURL.fileName() + QStringLiteral(" - generating thumbnail."); });
    if (std::optional<QImage> image = co_await createSystemThumbnail(fileURL))
        co_return ThumbnailResult::success(std::move(*image));
    QCoro::Task<QImage> work = runInBackground([path = fileURL.toLocalFile()] { return QImage(path); });
    QImage image = co_await std::move(work);
    if (image.isNull())
        co_return ThumbnailResult::failure(std::make_exception_ptr(GenericImageGenerationError()));
    co_return ThumbnailResult::success(std::move(image));
}
