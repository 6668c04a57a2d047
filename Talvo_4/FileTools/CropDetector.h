#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Resolution.h"

#include <QCoroTask>
#include <QList>
#include <QSize>
#include <QUrl>

#include <limits>
#include <optional>

class MediaFile;
class QImage;

// Finds the black bars around a video's picture: samples frames across the
// file, measures on each the black rows and columns between every edge and
// the picture (along the centre row and column), keeps the smallest of each
// side and answers what remains, in pixels of the file's effective
// resolution. It changes nothing; the caller applies the result.
class CropDetector final
{
public:
    struct Detection final
    {
        Crop crop;
        // The frames asked of the detector's own preview generator (a fresh
        // folder, full-size frames), in the order they were rendered.
        QList<QUrl> frames;
    };
    // Samples and measures the frames of a croppable file (a picture: one
    // frame from the picture itself). Never fails: frames that do not
    // render are left aside, and a file that is gone or has no frame gives
    // the whole frame. Reads the file only before its first wait. Main
    // thread.
    static QCoro::Task<Detection> detectCrop(MediaFile* file);

    // The frames to sample: one at 0 seconds, or every `every` seconds from
    // 0 while below `upTo`.
    struct Sampling final
    {
        int every = 0;
        int upTo = 0;
        bool singleFrame() const { return every == 0; }
        // The times sampled, in order.
        QList<int> times() const;
    };
    // From the duration in seconds: every 300 s above 20 minutes, 60 s above
    // 5, 20 s above one, 10 s above half a minute, 2 s above one second,
    // else (a picture, or a duration that is no finite number) one frame.
    static Sampling sampling(double duration);

    // The black border of one frame, in its own pixels. Unset (the largest
    // value on every side) where nothing was measured.
    struct Padding final
    {
        static constexpr qint64 unsetValue = std::numeric_limits<qint64>::max();
        qint64 top = unsetValue;
        qint64 bottom = unsetValue;
        qint64 left = unsetValue;
        qint64 right = unsetValue;
        QSize frameSize;

        bool isUnset() const { return top == unsetValue && bottom == unsetValue && left == unsetValue && right == unsetValue; }
        bool operator==(const Padding&) const = default;
    };
    // A pixel is black when the mean of its red, green and blue is below
    // 0.05 (alpha aside). An image with no pixels gives the unset padding.
    static Padding padding(const QImage& frame);
    // The paddings of every frame: each scaled per axis from its frame to
    // `resolution` (a rotated or resized frame), the smallest of each side
    // taken. Nothing measured, or bars that meet or cross (a black frame),
    // give the whole frame; the result is never smaller than 30 pixels a side
    // (or the frame's side) and lies inside the frame.
    static Crop crop(const QList<Padding>& paddings, const Resolution& resolution);
};
