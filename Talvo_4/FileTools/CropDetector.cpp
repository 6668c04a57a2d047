/*
 * Measures the black bars by walking inwards from the middle of each edge of sampled frames, and
 * turns the thinnest bar found on each side into one crop. detectCrop drives the work: it chooses
 * the sample times from the duration, waits for the frames to be rendered, measures them one after
 * another with padding, then hands the list to crop. The measuring steps are static and share no
 * state. A measurement that failed travels along as an unset padding and is dropped in crop.
 */
#include "Talvo_4/FileTools/CropDetector.h"

#include "Talvo_4/FileTools/CropFieldChecks.h"
#include "Talvo_4/FileTools/PreviewGenerator.h"

#include "TalvoKit/Media/CroppableFile.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Logging/HVLog.h"

#include <QImage>
#include <QImageReader>

#include <memory>

#include <cmath>

// The counter is 64 bits wide, so adding `every` to a time near the largest int cannot overflow.
// With every = 20 and upTo = 65 the times are 0, 20, 40 and 60.
QList<int> CropDetector::Sampling::times() const
{
    // Also keeps the loop below from running with a step of 0, which would never end.
    if (singleFrame())
        return {0};
    QList<int> times;
    for (qint64 time = 0; time < upTo; time += every)
        times.append(int(time));
    return times;
}

// The limits are exclusive: 60 seconds still samples every 10, 60.5 every 20.
CropDetector::Sampling CropDetector::sampling(double duration)
{
    if (!std::isfinite(duration) || duration <= 1)
        return {};
    int every = 2;
    if (duration > 1200)
        every = 300;
    else if (duration > 300)
        every = 60;
    else if (duration > 60)
        every = 20;
    else if (duration > 30)
        every = 10;
    // Compared as a double before the conversion, since converting a value outside int's range is
    // undefined. A duration of 10.9 gives upTo = 10, so the last sample is at 8.
    const double whole = std::trunc(duration);
    return {every, whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole)};
}

namespace {

bool isBlack(const QColor& color)
{
    // For 8-bit greys this puts the limit between 12 (0.047, black) and 13 (0.051, not black).
    return (color.redF() + color.greenF() + color.blueF()) / 3 < 0.05;
}

// Where a scan from `start` in steps of `step` stops: at the first pixel that
// is not black, or the first position outside the image.
QPoint scanned(const QImage& image, QPoint start, QPoint step)
{
    QPoint position = start;
    // The position is checked before the pixel is read. A line that is black throughout ends at
    // the width or height going forwards, at -1 going backwards.
    while (image.valid(position) && isBlack(image.pixelColor(position)))
        position += step;
    return position;
}

} // namespace

CropDetector::Padding CropDetector::padding(const QImage& frame)
{
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return {};
    const int w = frame.width(), h = frame.height();
    const int cx = w / 2, cy = h / 2;
    Padding padding;
    padding.left = scanned(frame, {0, cy}, {1, 0}).x();
    // With w = 100 and columns 90 to 99 black the scan stops at 89, so right = 99 - 89 = 10. On a
    // fully black row left and right both come out as 100, which crop recognises as bars that
    // cross.
    padding.right = w - 1 - scanned(frame, {w - 1, cy}, {-1, 0}).x();
    padding.top = scanned(frame, {cx, 0}, {0, 1}).y();
    padding.bottom = h - 1 - scanned(frame, {cx, h - 1}, {0, -1}).y();
    padding.frameSize = frame.size();
    return padding;
}

Crop CropDetector::crop(const QList<Padding>& paddings, const Resolution& resolution)
{
    const qint64 W = resolution.width(), H = resolution.height();
    const Crop whole(0, 0, W, H);
    // Starts at the largest value on every side, so the first measured frame replaces it.
    Padding minimum;
    for (const Padding& padding : paddings) {
        // Must come before the scaling: an empty frame size would divide by zero, and the unset
        // value is no length to scale.
        if (padding.isUnset() || padding.frameSize.isEmpty())
            continue;
        const double scaleX = double(W) / padding.frameSize.width();
        const double scaleY = double(H) / padding.frameSize.height();
        // Rounding down keeps a partly black line rather than cutting into the picture: 45 rows of
        // a 480-row frame become 101 of 1080, not 102.
        const auto scaled = [](qint64 value, double scale) { return qint64(std::floor(double(value) * scale)); };
        minimum.top = qMin(minimum.top, scaled(padding.top, scaleY));
        minimum.bottom = qMin(minimum.bottom, scaled(padding.bottom, scaleY));
        minimum.left = qMin(minimum.left, scaled(padding.left, scaleX));
        minimum.right = qMin(minimum.right, scaled(padding.right, scaleX));
    }
    // The unset test has to stay first, because adding two unset values would overflow.
    if (minimum.isUnset() || minimum.left + minimum.right >= W || minimum.top + minimum.bottom >= H)
        return whole;
    const QRectF found(double(minimum.left), double(minimum.top), double(W - minimum.left - minimum.right),
                       double(H - minimum.top - minimum.bottom));
    return Crop::fromFrame(CropFieldChecks::bounded(found, QSizeF(double(W), double(H))));
}

namespace {

QString paddingText(const CropDetector::Padding& padding)
{
    return QStringLiteral("Padding(top: %1, bottom: %2, left: %3, right: %4)")
        .arg(padding.top)
        .arg(padding.bottom)
        .arg(padding.left)
        .arg(padding.right);
}

} // namespace

QCoro::Task<CropDetector::Detection> CropDetector::detectCrop(MediaFile* file)
{
    const CroppableFile* croppable = dynamic_cast<const CroppableFile*>(file);
    if (!croppable)
        co_return Detection{};
    // Resolution and duration are taken into locals here, since the file may be gone once the
    // coroutine resumes from a wait.
    const Resolution resolution = croppable->effectiveResolution();
    const Sampling plan = sampling(croppable->duration());
    // Frames come at full size, for pictures too, in a folder of their own.
    const auto generator = std::make_unique<PreviewGenerator>(file->url(), PreviewGenerator::GeneratorType::video);
    Detection detection;
    if (plan.singleFrame()) {
        const QUrl frame = co_await generator->loadImage(0, 0);
        detection.frames.append(frame);
    } else {
        detection.frames = co_await generator->generateImages(plan.every, plan.upTo);
    }
    QList<Padding> paddings;
    for (const QUrl& frame : std::as_const(detection.frames)) {
        // One decoded frame at a time.
        Padding measured;
        {
            QImageReader reader(frame.toLocalFile());
            const QImage image = reader.read();
            if (image.isNull())
                HVLog([&] { return QStringLiteral("Failed to create image from file at %1").arg(frame.toString()); });
            else
                measured = padding(image);
        }
        HVLog([&] { return QStringLiteral("Created padding %1 from %2").arg(paddingText(measured), frame.toString()); });
        // An unreadable image adds its unset padding, so it has no say in the minimum.
        paddings.append(measured);
    }
    detection.crop = crop(paddings, resolution);
    co_return detection;
}
